#pragma once

// The arguments of quillmote-compress:
//   quillmote-compress [--preset low|balanced|high|custom] [--output DIR] FILE...

#include "settings/Quality.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace quillmote::compress {

struct Options {
    std::optional<Quality> preset;  // none: the stored preset
    std::optional<QString> output;  // none: the stored output folder
    QStringList files;
};

struct HelpRequested {};

struct UsageError {
    QString message;
};

using ParsedCommandLine = std::variant<Options, HelpRequested, UsageError>;

// `arguments` without the program name.
ParsedCommandLine parseCommandLine(const QStringList& arguments);

QString usageText();

}  // namespace quillmote::compress
