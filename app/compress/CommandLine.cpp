/*
 * Walks the argument list once, left to right, and ends in one of four results: the options of a
 * run, a request for help or for the version, or a usage error. Help, version and errors return at
 * once, so what follows them is never looked at. The branches fill one Options, whose empty fields
 * tell the caller to fall back on the stored settings. Texts are translated at the time of the
 * call, so a translator has to be installed before parsing.
 */
#include "CommandLine.h"

#include "core/LocalPath.h"
#include "settings/TargetSize.h"

#include <QCoreApplication>
#include <QFile>

namespace quillmote::compress {

namespace {

// Matches exactly, case included: "Low" gives none, which the caller turns into a usage error. A
// new preset needs its name here, in that error's text and in usageText().
std::optional<Quality> presetNamed(const QString& name) {
    if (name == u"low")
        return Quality::lowSize;
    if (name == u"balanced")
        return Quality::balanced;
    if (name == u"high")
        return Quality::high;
    if (name == u"custom")
        return Quality::custom;
    return std::nullopt;
}

// "--name=value" or "--name value"; advances `i` past a separate value.
std::optional<QString> valueOf(const QString& name, const QStringList& arguments, qsizetype& i) {
    const QString& argument = arguments[i];
    // "--preset=low" gives "low": the name's 8 characters and the "=" are cut off. "--preset="
    // gives an empty string, not none, so callers have to refuse that themselves.
    if (argument.startsWith(name + u'='))
        return argument.mid(name.size() + 1);
    // The next argument is taken whatever it looks like, a leading dash included. An option that
    // comes last has no value: none, with `i` unmoved.
    if (argument == name && i + 1 < arguments.size())
        return arguments[++i];
    return std::nullopt;
}

// Asks for the whole name, or the name and "=", not for a mere prefix: --password-stdin does not
// count as --password.
bool isOption(const QString& argument, const QString& name) {
    return argument == name || argument.startsWith(name + u'=');
}

// "--name" sets a switch for this run, "--no-name" clears it; the last one given counts.
std::optional<bool> switchNamed(const QString& argument, QStringView name) {
    if (argument == QStringLiteral("--%1").arg(name))
        return true;
    if (argument == QStringLiteral("--no-%1").arg(name))
        return false;
    return std::nullopt;
}

}  // namespace

// `i` indexes the raw bytes and the decoded strings alike, so both lists must keep the same length
// and order: options are compared as text, while files become URLs from their bytes.
ParsedCommandLine parseCommandLine(const QList<QByteArray>& rawArguments) {
    QStringList arguments;
    for (const QByteArray& argument : rawArguments)
        arguments.append(QFile::decodeName(argument));
    Options options;
    bool onlyFiles = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // A lone "-" counts as a file, and after "--" so does everything: "-- -a.pdf" names the
        // file -a.pdf.
        if (onlyFiles || !argument.startsWith(u'-') || argument == u"-") {
            options.files.append(urlOfLocalPath(rawArguments[i]));
        } else if (argument == u"--") {
            onlyFiles = true;
        } else if (argument == u"--help" || argument == u"-h") {
            return HelpRequested{};
        } else if (argument == u"--version") {
            return VersionRequested{};
        } else if (isOption(argument, QStringLiteral("--preset"))) {
            const auto value = valueOf(QStringLiteral("--preset"), arguments, i);
            const auto preset = value ? presetNamed(*value) : std::nullopt;
            if (!preset)
                return UsageError{QCoreApplication::translate(
                    "CommandLine", "--preset takes low, balanced, high or custom")};
            // Setting one choice clears the other, so "--preset low --target-size 5MB" ends with a
            // size and no preset, and the reverse order with a preset and no size.
            options.preset = preset;
            options.targetSize.reset();
        } else if (isOption(argument, QStringLiteral("--target-size"))) {
            const auto value = valueOf(QStringLiteral("--target-size"), arguments, i);
            if (!value || value->trimmed().isEmpty())
                return UsageError{
                    QCoreApplication::translate("CommandLine", "--target-size takes a size, such as 5MB")};
            const auto size = parseTargetSize(*value);
            if (const auto* error = std::get_if<TargetSizeError>(&size))
                return UsageError{
                    // Both texts go in with a single arg() call, so a "%2" typed as part of the
                    // size stays as typed instead of being replaced by the error.
                    QCoreApplication::translate("CommandLine", "--target-size \u201c%1\u201d: %2")
                        .arg(*value, targetSizeErrorText(*error))};
            options.targetSize = std::get<std::int64_t>(size);
            options.preset.reset();
        } else if (const auto keepText = switchNamed(argument, u"keep-text")) {
            // Reached for --no-keep-text too: the condition asks whether there is a value, and
            // that value may be false.
            options.keepText = keepText;
        } else if (const auto mixedPages = switchNamed(argument, u"mixed")) {
            options.mixedPages = mixedPages;
        } else if (argument == u"--verbose") {
            options.verbose = true;
        } else if (argument == u"--password-stdin") {
            options.passwordFromStdin = true;
        } else if (isOption(argument, QStringLiteral("--password"))) {
            // Every user of the machine can read a program's arguments.
            return UsageError{QCoreApplication::translate(
                "CommandLine", "a password is never taken from the arguments: use --password-stdin")};
        } else if (isOption(argument, QStringLiteral("--output"))) {
            const auto value = valueOf(QStringLiteral("--output"), arguments, i);
            if (!value || value->isEmpty())
                return UsageError{QCoreApplication::translate("CommandLine", "--output takes a folder")};
            options.output = value;
        } else {
            // Repeats the argument as typed. The --password branch above keeps "--password=..."
            // from getting here, where its value would be printed.
            return UsageError{QCoreApplication::translate("CommandLine", "unknown option %1").arg(argument)};
        }
    }
    // Checked after the loop, so a bad option is reported ahead of a missing file.
    if (options.files.isEmpty())
        return UsageError{QCoreApplication::translate("CommandLine", "no PDF given")};
    return options;
}

// A translation is looked up by the whole source text, so changing one character here leaves the
// existing ones unused. Preset names and exit statuses are repeated by hand and have to follow
// presetNamed() and CompressRun::ExitCode.
QString usageText() {
    // The option names and preset names stay as they are typed; a translation words the rest.
    return QCoreApplication::translate(
        "CommandLine",
        "Usage: quillmote-compress [--preset low|balanced|high|custom | --target-size SIZE]\n"
        "                          [--output DIR] [--keep-text | --no-keep-text]\n"
        "                          [--mixed | --no-mixed] [--password-stdin] [--verbose] FILE...\n"
        "       quillmote-compress --help | --version\n"
        "\n"
        "Writes a smaller copy of each PDF, named {name}-small.pdf, into the output folder.\n"
        "\n"
        "  --preset NAME  the quality preset: low (96 dpi), balanced (144 dpi), high (200 dpi)\n"
        "                 or custom (from the settings); default: the preset chosen in the app\n"
        "  --target-size SIZE\n"
        "                 make each copy fit under SIZE, at the highest resolution and quality\n"
        "                 that fit, such as 5MB, 800KB, 2.5M or 1.5MiB (KB, MB, GB count in\n"
        "                 thousands, KiB, MiB, GiB in 1024s; no unit: bytes); at least 10 KB;\n"
        "                 in place of --preset: the last of the two given counts\n"
        "  --output DIR   write into DIR for this run only; default: the app's output folder\n"
        "  --keep-text    keep the text (hidden text included, invisible over each picture, so\n"
        "                 that the copy can be searched), links, outline, page labels and title;\n"
        "                 default: as set in the app\n"
        "  --no-keep-text keep none of them for this run, whatever the app's setting\n"
        "  --mixed        keep pages as they are where that is smaller than their pictures, so\n"
        "                 that they keep their text, drawings, forms and links; --no-mixed makes\n"
        "                 every page a picture; default: as set in the app\n"
        "  --password-stdin  read a password from the first line of standard input and try it\n"
        "                 on each file that needs one; the copies need no password; a file it\n"
        "                 does not open is a problem, \u201cWrong password\u201d (exit status 1),\n"
        "                 and the run goes on with the next file\n"
        "  --verbose      also print the log's lines, with what went wrong underneath\n"
        "\n"
        "Copies are printed on standard output, one line each; problems on standard error.\n"
        "\n"
        "Exit status: 0 when every file gave a copy, 1 when a file had a problem or a copy\n"
        "could not be saved, 2 for a usage error, 128 + the signal when interrupted: 130 for\n"
        "Ctrl-C (SIGINT), 143 for SIGTERM, 129 for SIGHUP.\n");
}

QString helpHint() {
    return QCoreApplication::translate("CommandLine",
                                       "Try \u201cquillmote-compress --help\u201d for more.\n");
}

QString versionText() {
    // The pieces are joined at compile time, so QUILLMOTE_VERSION has to be a string literal.
    return QStringLiteral("quillmote-compress " QUILLMOTE_VERSION "\n");
}

}  // namespace quillmote::compress
