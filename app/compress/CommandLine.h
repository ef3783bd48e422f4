#pragma once

// The arguments of quillmote-compress:
//   quillmote-compress [--preset low|balanced|high|custom | --target-size SIZE] [--output DIR]
//                      [--keep-text | --no-keep-text] [--mixed | --no-mixed] [--password-stdin]
//                      [--verbose] FILE...
//   quillmote-compress --help | --version

#include "settings/Quality.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstdint>
#include <optional>
#include <variant>

namespace quillmote::compress {

struct Options {
    // The last of --preset and --target-size given counts; neither: the stored choice.
    std::optional<Quality> preset;
    std::optional<std::int64_t> targetSize;  // in bytes
    std::optional<QString> output;           // none: the stored output folder
    std::optional<bool> keepText;            // none: as stored ("Keep text and links")
    std::optional<bool> mixedPages;          // none: as stored ("Pictures only where smaller")
    bool verbose = false;                    // the batch's log lines on standard error too
    bool passwordFromStdin = false;          // a password for the files that need one, never an argument
    QList<QUrl> files;                       // absolute, with the bytes of their names as given
};

struct HelpRequested {};
struct VersionRequested {};

struct UsageError {
    QString message;
};

using ParsedCommandLine = std::variant<Options, HelpRequested, VersionRequested, UsageError>;

// `arguments` without the program name, as the bytes of main's argv: a file name need not be
// valid UTF-8, and then only its bytes name the file.
ParsedCommandLine parseCommandLine(const QList<QByteArray>& arguments);

QString usageText();
// The line under a usage error that points at --help.
QString helpHint();
// "quillmote-compress" and the version it was built as.
QString versionText();

}  // namespace quillmote::compress
