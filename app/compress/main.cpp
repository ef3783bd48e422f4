// quillmote-compress: the batch of the window application, run from the command line.

#include "CommandLine.h"
#include "CompressRun.h"
#include "app/interrupts/Interrupts.h"
#include "core/FileError.h"
#include "settings/BatchSettings.h"
#include "settings/OutputFolder.h"
#include "settings/Preferences.h"
#include "texts/Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <unistd.h>
#include <cstdio>

using namespace quillmote;
using namespace quillmote::compress;

namespace {

// The folder given with --output, checked the way the stored folder is when it is opened.
Batch::OpenFolder openGivenFolder(const QString& folder) {
    return [folder] {
        const QFileInfo info(folder);
        if (!info.isDir())
            throw FileError::of(FileError::Code::NoSuchFile);
        if (::access(QFile::encodeName(info.absoluteFilePath()).constData(), W_OK) != 0)
            throw FileError::of(FileError::Code::NoPermission);
        return info.canonicalFilePath();
    };
}

// The folder as the user gave it, "out/" as "out".
Batch::FolderName givenFolderName(const QString& folder) {
    return [name = QFileInfo(QDir::cleanPath(folder)).fileName()] { return name; };
}

// The stored settings, with what the command line sets for this run in their place.
BatchSettings runSettings(const Options& options) {
    return BatchSettings::of(options.preset.value_or(Quality::current()),
                             options.keepText || Preferences::keepText());
}

int usageError(const QString& message) {
    std::fputs(QStringLiteral("quillmote-compress: %1\n\n%2").arg(message, usageText()).toUtf8().constData(),
               stderr);
    return CompressRun::Usage;
}

}  // namespace

int main(int argc, char* argv[]) {
    blockInterrupts();
    QCoreApplication app(argc, argv);
    texts::installTranslations(app);
    QCoreApplication::setApplicationName(QStringLiteral("quillmote-compress"));

    // QCoreApplication::arguments() decodes them, losing the bytes of a name that is not UTF-8;
    // argv holds what is left once Qt has taken its own options.
    QList<QByteArray> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QByteArray(argv[i]));
    const ParsedCommandLine parsed = parseCommandLine(arguments);
    if (const auto* error = std::get_if<UsageError>(&parsed))
        return usageError(error->message);
    if (std::holds_alternative<HelpRequested>(parsed)) {
        std::fputs(usageText().toUtf8().constData(), stdout);
        return 0;
    }
    if (std::holds_alternative<VersionRequested>(parsed)) {
        std::fputs(versionText().toUtf8().constData(), stdout);
        return 0;
    }
    const Options& options = std::get<Options>(parsed);

    Interrupts interrupts;
    CompressRun run(
        options.output ? openGivenFolder(*options.output) : Batch::OpenFolder(OutputFolder::open),
        options.output ? givenFolderName(*options.output) : Batch::FolderName(OutputFolder::name));
    QObject::connect(&interrupts, &Interrupts::interrupted, &run, &CompressRun::interrupt);
    QObject::connect(&run, &CompressRun::finished, &app, &QCoreApplication::exit, Qt::QueuedConnection);
    run.start(options.files, runSettings(options));
    return QCoreApplication::exec();
}
