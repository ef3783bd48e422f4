/*
 * Keeps a QML window's properties in step with the preferences store. A setter of a stored value
 * leaves its field alone and goes through store(), which writes and then has show() read
 * everything back; assign() takes over the result and signals what differs. A change reported by
 * the file watcher enters at the same show(), so both paths end in one state. The size field's
 * text and problem and the failure flag live only in this object, and a dragged slider's value
 * bypasses the store until it is set.
 */
#include "settings/SettingsModel.h"

#include "core/FileError.h"
#include "settings/OutputFolder.h"
#include "settings/Preferences.h"
#include "settings/Quality.h"
#include "settings/TargetSize.h"

#include <QFileInfo>
#include <QLocale>

#include <cmath>

namespace quillmote {

namespace {

QString wholeNumber(double value) {
    return QString::number(static_cast<long long>(std::trunc(value)));
}

// A number that names no preset falls back to balanced, so the read-only rows have settings to
// show.
Quality presetOf(int raw) {
    return Quality::fromRawValue(raw).value_or(Quality(Quality::balanced));
}

}  // namespace

SettingsModel::SettingsModel(QObject* parent) : QObject(parent) {
    // The watch is renewed before reading, since a replaced file has already dropped out of the
    // watcher and its next change would go unnoticed.
    const auto changed = [this] {
        watch();
        show(false);
    };
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, changed);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, changed);
    watch();
    reload();
}

QStringList SettingsModel::choiceNames() const {
    // Must stay last: with four presets at 0 to 3, its position 4 is what fitUnderChoice()
    // returns.
    return presetNames() << tr("Fit under");
}

void SettingsModel::setChoice(int choice) {
    if (choice == fitUnderChoice()) {
        store(Preferences::fitUnderKey, true);
    } else {
        setQuality(choice);
    }
}

void SettingsModel::setTargetSizeInput(const QString& text) {
    // The text has to be in place before store(): the show() inside it compares this text with the
    // new size. With "5000 KB" already here it finds 5000000 bytes on both sides and leaves the
    // text; otherwise it would first rewrite the field as "5 MB".
    showInput(text);
    const auto parsed = parseTargetSize(text);
    const auto* bytes = std::get_if<std::int64_t>(&parsed);
    // Another spelling of the size already held, "5 MB" after "5000 KB", writes nothing. The
    // double is exact, as a parsed size is at most 10^12, far below 2^53.
    if (bytes && targetSize_ != *bytes) {
        store(Preferences::targetSizeKey, static_cast<double>(*bytes));
    }
}

void SettingsModel::showInput(const QString& text) {
    const auto parsed = parseTargetSize(text);
    const auto* error = std::get_if<TargetSizeError>(&parsed);
    const QString problem = error ? targetSizeErrorText(*error) : QString();
    if (targetSizeInput_ == text && targetSizeProblem_ == problem) {
        return;
    }
    targetSizeInput_ = text;
    targetSizeProblem_ = problem;
    emit targetSizeInputChanged();
}

QStringList SettingsModel::presetNames() const {
    QStringList names;
    for (const auto quality : Quality::allCases()) {
        names.append(quality.name());
    }
    return names;
}

void SettingsModel::setQuality(int raw) {
    // setChoice() passes on whatever is not "Fit under", so a number such as -1 or 7 ends here
    // with the store untouched.
    if (!Quality::fromRawValue(raw)) {
        return;
    }
    if (fitUnder_) {
        // Both keys go into one write, so the single reload after it moves from "Fit under" to the
        // preset in one step.
        store({{Preferences::qualityKey, raw}, {Preferences::fitUnderKey, false}});
    } else {
        store(Preferences::qualityKey, raw);
    }
}

bool SettingsModel::isCustom() const {
    return quality_ == Quality::custom;
}

void SettingsModel::setDpi(double dpi) {
    store(Preferences::customDPIKey, dpi);
}

void SettingsModel::setJPEG(double percent) {
    store(Preferences::customJPEGKey, percent);
}

void SettingsModel::showDpi(double dpi) {
    Shown next = shown();
    next.dpi = dpi;
    assign(next);
}

void SettingsModel::showJPEG(double percent) {
    Shown next = shown();
    next.jpeg = percent;
    assign(next);
}

void SettingsModel::setKeepText(bool keep) {
    store(Preferences::keepTextKey, keep);
}

void SettingsModel::setMixedPages(bool mixed) {
    store(Preferences::mixedPagesKey, mixed);
}

void SettingsModel::setFailed(bool failed) {
    if (failed_ == failed) {
        return;
    }
    failed_ = failed;
    emit failedChanged();
}

QString SettingsModel::resolutionLabel() const {
    return tr("Resolution (%1 DPI)").arg(wholeNumber(dpi_));
}

QString SettingsModel::resolutionValue() const {
    return tr("%1 DPI").arg(wholeNumber(dpi_));
}

QString SettingsModel::jpegLabel() const {
    return tr("JPEG quality (%1%)").arg(wholeNumber(jpeg_));
}

QString SettingsModel::jpegValue() const {
    return tr("%1%").arg(wholeNumber(jpeg_));
}

QString SettingsModel::presetResolution() const {
    return tr("%1 DPI").arg(wholeNumber(presetOf(quality_).settings().dpi));
}

QString SettingsModel::presetJPEGQuality() const {
    const QLocale locale;
    // The quality is a fraction, and 0.29 * 100 can land just under 29; rounding gives 29 where
    // truncating would show 28.
    const auto percent = std::round(presetOf(quality_).settings().jpegQuality * 100);
    return locale.toString(static_cast<long long>(percent)) + locale.percent();
}

QUrl SettingsModel::folderLocation() const {
    return QUrl::fromLocalFile(OutputFolder::chooserStart());
}

void SettingsModel::chooseFolder(const QUrl& folder) {
    if (!folder.isLocalFile()) {
        setFailed(true);
        return;
    }
    try {
        OutputFolder::save(folder.toLocalFile());
    } catch (const FileError&) {
        setFailed(true);
    }
    // Runs after a failed save too, and unlike show(false) it also sets the size field back to the
    // stored size.
    reload();
}

void SettingsModel::reload() {
    show(true);
}

void SettingsModel::show(bool resetInput) {
    const auto stored = Preferences::targetSize();
    // The field shows a stored size that came from elsewhere; one it stored itself is shown
    // as the user typed it, and what the user goes on typing stays.
    if (resetInput || stored != targetSize_) {
        // Sizes are compared in bytes, not as text, so a different spelling of the stored size
        // survives even a reload.
        const auto typed = parseTargetSize(targetSizeInput_);
        const auto* bytes = std::get_if<std::int64_t>(&typed);
        if (!stored) {
            if (resetInput)
                showInput({});
        } else if (!bytes || *bytes != *stored) {
            showInput(targetSizeText(*stored));
        }
    }
    // Comes last because assign() overwrites targetSize_; done earlier, the comparison above would
    // never see a size changed elsewhere. The values follow the order of the members of Shown.
    assign({Quality::current().rawValue(), Preferences::fitUnder(), stored, Quality::customDPI(),
            Quality::customJPEGPercent(), Preferences::keepText(), Preferences::mixedPages(),
            OutputFolder::name()});
}

SettingsModel::Shown SettingsModel::shown() const {
    return {quality_, fitUnder_, targetSize_, dpi_, jpeg_, keepText_, mixedPages_, folder_};
}

void SettingsModel::assign(const Shown& shown) {
    // Both fields are set before the one signal, because choice() is computed from the two
    // together.
    if (quality_ != shown.quality || fitUnder_ != shown.fitUnder) {
        quality_ = shown.quality;
        fitUnder_ = shown.fitUnder;
        emit qualityChanged();
    }
    // Has no signal of its own: the window sees the size through the field's text, which
    // showInput() announces.
    targetSize_ = shown.targetSize;
    if (dpi_ != shown.dpi) {
        dpi_ = shown.dpi;
        emit dpiChanged();
    }
    if (jpeg_ != shown.jpeg) {
        jpeg_ = shown.jpeg;
        emit jpegChanged();
    }
    if (keepText_ != shown.keepText) {
        keepText_ = shown.keepText;
        emit keepTextChanged();
    }
    if (mixedPages_ != shown.mixedPages) {
        mixedPages_ = shown.mixedPages;
        emit mixedPagesChanged();
    }
    if (folder_ != shown.folder) {
        folder_ = shown.folder;
        emit folderChanged();
    }
}

void SettingsModel::store(const QList<Preferences::Entry>& entries) {
    try {
        Preferences::write(entries);
    } catch (const FileError&) {
        // The store stays as it was, and so does what the window shows after the reload.
    }
    // Reads back after success and failure alike, without waiting for the watcher. A slider
    // dragged to a value that could not be written returns to the stored one.
    show(false);
}

// The file is replaced on every write, which ends a watch on it, and its folder may not
// exist yet: watch the config folder, ours and the file, whichever exist now.
void SettingsModel::watch() {
    const auto file = Preferences::filePath();
    const auto folder = QFileInfo(file).path();
    // The parent is included so that the creation of our folder is reported; the handler then
    // calls this again and adds the folder, and later the file.
    const QStringList paths{QFileInfo(folder).path(), folder, file};
    for (const auto& path : paths) {
        if (QFileInfo::exists(path) && !watcher_.files().contains(path) &&
            !watcher_.directories().contains(path)) {
            // Without a watch (inotify's limit reached) the window still shows its own changes
            // and the store as it is whenever it opens; there is nothing better to do.
            static_cast<void>(watcher_.addPath(path));
        }
    }
}

}  // namespace quillmote
