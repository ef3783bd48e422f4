#pragma once

// What the settings window shows and changes: the selected preset or "Fit under" and its size,
// the custom resolution and JPEG quality, whether copies keep their text, and the output
// folder's name. Every change the user makes is stored at once (a slider's when it is let go,
// shown meanwhile; a size each time the field holds one); nothing else is written. Changes to
// the preferences file made by anyone else are picked up through a file watcher and shown.

#include "core/PageSettings.h"
#include "settings/Preferences.h"
#include "settings/Quality.h"

#include <QtQml/qqmlregistration.h>
#include <QFileSystemWatcher>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstdint>
#include <optional>

namespace quillmote {

class SettingsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QStringList presetNames READ presetNames CONSTANT)
    Q_PROPERTY(int quality READ quality WRITE setQuality NOTIFY qualityChanged)
    Q_PROPERTY(bool isCustom READ isCustom NOTIFY qualityChanged)
    // The presets and "Fit under" after them, as the quality picker offers them.
    Q_PROPERTY(QStringList choiceNames READ choiceNames CONSTANT)
    Q_PROPERTY(int choice READ choice WRITE setChoice NOTIFY qualityChanged)
    Q_PROPERTY(int fitUnderChoice READ fitUnderChoice CONSTANT)
    Q_PROPERTY(bool fitUnder READ fitUnder NOTIFY qualityChanged)
    // The size field's text, and what is wrong with it (empty when it is a size).
    Q_PROPERTY(
        QString targetSizeInput READ targetSizeInput WRITE setTargetSizeInput NOTIFY targetSizeInputChanged)
    Q_PROPERTY(QString targetSizeProblem READ targetSizeProblem NOTIFY targetSizeInputChanged)
    Q_PROPERTY(double dpi READ dpi WRITE setDpi NOTIFY dpiChanged)
    Q_PROPERTY(double jpeg READ jpeg WRITE setJPEG NOTIFY jpegChanged)
    // The custom sliders' ends: resolution in dots per inch, JPEG quality in percent.
    Q_PROPERTY(double minimumDPI READ minimumDPI CONSTANT)
    Q_PROPERTY(double maximumDPI READ maximumDPI CONSTANT)
    Q_PROPERTY(double minimumJPEG READ minimumJPEG CONSTANT)
    Q_PROPERTY(double maximumJPEG READ maximumJPEG CONSTANT)
    Q_PROPERTY(bool keepText READ keepText WRITE setKeepText NOTIFY keepTextChanged)
    Q_PROPERTY(bool mixedPages READ mixedPages WRITE setMixedPages NOTIFY mixedPagesChanged)
    Q_PROPERTY(QString folder READ folder NOTIFY folderChanged)
    // Where the folder chooser opens: the output folder as it is now.
    Q_PROPERTY(QUrl folderLocation READ folderLocation NOTIFY folderChanged)
    Q_PROPERTY(bool failed READ failed WRITE setFailed NOTIFY failedChanged)

    Q_PROPERTY(QString resolutionLabel READ resolutionLabel NOTIFY dpiChanged)
    Q_PROPERTY(QString resolutionValue READ resolutionValue NOTIFY dpiChanged)
    Q_PROPERTY(QString jpegLabel READ jpegLabel NOTIFY jpegChanged)
    Q_PROPERTY(QString jpegValue READ jpegValue NOTIFY jpegChanged)
    Q_PROPERTY(QString presetResolution READ presetResolution NOTIFY qualityChanged)
    Q_PROPERTY(QString presetJPEGQuality READ presetJPEGQuality NOTIFY qualityChanged)

public:
    explicit SettingsModel(QObject* parent = nullptr);

    QStringList presetNames() const;
    // The raw value of the selected preset.
    int quality() const { return quality_; }
    void setQuality(int raw);
    bool isCustom() const;
    QStringList choiceNames() const;
    // The raw value of the selected preset, or fitUnderChoice.
    int choice() const { return fitUnder_ ? fitUnderChoice() : quality_; }
    // Stores a preset (leaving "Fit under"), or "Fit under" (keeping the preset beside it).
    void setChoice(int choice);
    int fitUnderChoice() const { return static_cast<int>(Quality::allCases().size()); }
    bool fitUnder() const { return fitUnder_; }
    // What the user types into the size field: each text that is a size is stored at once;
    // any other is shown with its problem and stores nothing, so that the last size stays.
    QString targetSizeInput() const { return targetSizeInput_; }
    void setTargetSizeInput(const QString& text);
    QString targetSizeProblem() const { return targetSizeProblem_; }
    // The custom resolution in dots per inch and JPEG quality in percent.
    double dpi() const { return dpi_; }
    void setDpi(double dpi);
    double jpeg() const { return jpeg_; }
    void setJPEG(double percent);
    double minimumDPI() const { return customDPIRange.minimum; }
    double maximumDPI() const { return customDPIRange.maximum; }
    double minimumJPEG() const { return customJPEGPercentRange.minimum; }
    double maximumJPEG() const { return customJPEGPercentRange.maximum; }
    // Shows a resolution or JPEG quality without storing it, as a slider's handle is dragged;
    // the next store or reload replaces it.
    Q_INVOKABLE void showDpi(double dpi);
    Q_INVOKABLE void showJPEG(double percent);
    // "Keep text and links".
    bool keepText() const { return keepText_; }
    void setKeepText(bool keep);
    // "Pictures only where smaller".
    bool mixedPages() const { return mixedPages_; }
    void setMixedPages(bool mixed);
    QString folder() const { return folder_; }
    QUrl folderLocation() const;
    bool failed() const { return failed_; }
    void setFailed(bool failed);

    // "Resolution (143 DPI)" for 143.8: whole numbers, truncated towards zero.
    QString resolutionLabel() const;
    QString resolutionValue() const;
    QString jpegLabel() const;
    QString jpegValue() const;
    // The read-only rows of a fixed preset: "144 DPI", and the JPEG quality as a percentage
    // in the user's locale.
    QString presetResolution() const;
    QString presetJPEGQuality() const;

    // Remembers the folder the user picked; on failure raises the alert and keeps the old one.
    Q_INVOKABLE void chooseFolder(const QUrl& folder);
    // Shows the store as it is now, the size field the stored size.
    Q_INVOKABLE void reload();

signals:
    void qualityChanged();
    void dpiChanged();
    void jpegChanged();
    void keepTextChanged();
    void mixedPagesChanged();
    void folderChanged();
    void failedChanged();
    void targetSizeInputChanged();

private:
    struct Shown {
        int quality;
        bool fitUnder;
        std::optional<std::int64_t> targetSize;
        double dpi;
        double jpeg;
        bool keepText;
        bool mixedPages;
        QString folder;
    };

    void watch();
    // Shows the store as it is now; the size field keeps what the user is typing unless the
    // stored size changed meanwhile, or `resetInput` asks for the stored size.
    void show(bool resetInput);
    void store(const QList<Preferences::Entry>& entries);
    void store(const QString& key, const QJsonValue& value) { store({{key, value}}); }
    void assign(const Shown& shown);
    Shown shown() const;
    void showInput(const QString& text);

    QFileSystemWatcher watcher_;
    int quality_ = 1;
    bool fitUnder_ = false;
    std::optional<std::int64_t> targetSize_;
    QString targetSizeInput_;
    QString targetSizeProblem_;
    double dpi_ = PageSettings::defaultDPI;
    double jpeg_ = PageSettings::defaultJPEGQuality * 100;
    bool keepText_ = false;
    bool mixedPages_ = false;
    QString folder_;
    bool failed_ = false;
};

}  // namespace quillmote
