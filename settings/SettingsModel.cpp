#include "settings/SettingsModel.h"

#include "core/FileError.h"
#include "settings/OutputFolder.h"
#include "settings/Preferences.h"
#include "settings/Quality.h"

#include <QFileInfo>
#include <QLocale>

#include <cmath>

namespace quillmote {

namespace {

QString wholeNumber(double value) {
    return QString::number(static_cast<long long>(std::trunc(value)));
}

Quality presetOf(int raw) {
    return Quality::fromRawValue(raw).value_or(Quality(Quality::balanced));
}

}  // namespace

SettingsModel::SettingsModel(QObject* parent) : QObject(parent) {
    const auto changed = [this] {
        watch();
        reload();
    };
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, changed);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, changed);
    watch();
    reload();
}

QStringList SettingsModel::presetNames() const {
    QStringList names;
    for (const auto quality : Quality::allCases()) {
        names.append(quality.name());
    }
    return names;
}

void SettingsModel::setQuality(int raw) {
    if (!Quality::fromRawValue(raw)) {
        return;
    }
    store(Preferences::qualityKey, raw);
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
    assign(quality_, dpi, jpeg_, keepText_, mixedPages_, folder_);
}

void SettingsModel::showJPEG(double percent) {
    assign(quality_, dpi_, percent, keepText_, mixedPages_, folder_);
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
    reload();
}

void SettingsModel::reload() {
    assign(Quality::current().rawValue(), Quality::customDPI(), Quality::customJPEGPercent(),
           Preferences::keepText(), Preferences::mixedPages(), OutputFolder::name());
}

void SettingsModel::assign(int quality, double dpi, double jpeg, bool keepText, bool mixedPages,
                           const QString& folder) {
    if (quality_ != quality) {
        quality_ = quality;
        emit qualityChanged();
    }
    if (dpi_ != dpi) {
        dpi_ = dpi;
        emit dpiChanged();
    }
    if (jpeg_ != jpeg) {
        jpeg_ = jpeg;
        emit jpegChanged();
    }
    if (keepText_ != keepText) {
        keepText_ = keepText;
        emit keepTextChanged();
    }
    if (mixedPages_ != mixedPages) {
        mixedPages_ = mixedPages;
        emit mixedPagesChanged();
    }
    if (folder_ != folder) {
        folder_ = folder;
        emit folderChanged();
    }
}

void SettingsModel::store(const QString& key, const QJsonValue& value) {
    try {
        Preferences::write(key, value);
    } catch (const FileError&) {
        // The store stays as it was, and so does what the window shows after the reload.
    }
    reload();
}

// The file is replaced on every write, which ends a watch on it, and its folder may not
// exist yet: watch the config folder, ours and the file, whichever exist now.
void SettingsModel::watch() {
    const auto file = Preferences::filePath();
    const auto folder = QFileInfo(file).path();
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
