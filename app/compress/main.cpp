// quillmote-compress: the batch of the window application, run from the command line.

#include "CommandLine.h"
#include "CompressRun.h"
#include "GivenFolder.h"
#include "StdinPassword.h"
#include "app/interrupts/Interrupts.h"
#include "settings/BatchSettings.h"
#include "settings/OutputFolder.h"
#include "settings/Preferences.h"
#include "texts/Translations.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QUrl>

#include <cstdio>

using namespace quillmote;
using namespace quillmote::compress;

namespace {

// The folder as the user gave it, for the log.
Batch::FolderName givenFolderName(const QString& folder) {
    return [folder] { return folder; };
}

// The stored settings, with what the command line sets for this run in their place: a preset
// or a size given replaces the stored choice of either.
BatchSettings runSettings(const Options& options) {
    BatchSettings settings = options.preset ? BatchSettings::of(*options.preset) : BatchSettings::stored();
    if (options.targetSize)
        settings.targetSize = options.targetSize;
    settings.keepText = options.keepText.value_or(Preferences::keepText());
    settings.mixedPages = options.mixedPages.value_or(Preferences::mixedPages());
    return settings;
}

void printError(const QString& message) {
    std::fputs(QStringLiteral("quillmote-compress: %1\n").arg(message).toUtf8().constData(), stderr);
}

int usageError(const QString& message) {
    printError(message);
    std::fputs(helpHint().toUtf8().constData(), stderr);
    return CompressRun::Usage;
}

// The batch's log repeats every problem, with its details, on standard error, and the
// engine's says what it left out of a copy. Here they are there only when asked for: with --verbose, or by
// Qt's logging rules from QT_LOGGING_RULES or QT_LOGGING_CONF, which take precedence over these.
void quietLogUnless(bool verbose) {
    if (!verbose)
        QLoggingCategory::setFilterRules(QStringLiteral("quillmote.*=false"));
}

}  // namespace

int main(int argc, char* argv[]) {
    blockInterrupts();
    QCoreApplication app(argc, argv);
    const bool translated = texts::installTranslations(app);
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
    std::optional<Password> password;
    if (options.passwordFromStdin) {
        password = readPasswordFromStdin();
        if (!password)
            return usageError(QCoreApplication::translate(
                "CommandLine", "--password-stdin: standard input holds no password"));
    }
    quietLogUnless(options.verbose);
    if (options.output) {
        if (const auto fault = faultOf(*options.output)) {
            printError(faultText(*fault, *options.output));
            return CompressRun::SomeFailed;
        }
    }

    Interrupts interrupts;
    CompressRun run(options.output ? openGivenFolder(*options.output) : Batch::OpenFolder(OutputFolder::open),
                    options.output ? givenFolderName(*options.output) : Batch::FolderName(OutputFolder::name),
                    Reporting{.givenFolder = options.output, .details = !translated});
    if (password)
        run.tryOnLockedFiles(std::move(*password));
    QObject::connect(&interrupts, &Interrupts::interrupted, &run, &CompressRun::interrupt);
    QObject::connect(&run, &CompressRun::finished, &app, &QCoreApplication::exit, Qt::QueuedConnection);
    run.start(options.files, runSettings(options));
    return QCoreApplication::exec();
}
