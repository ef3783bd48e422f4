#pragma once

// What the settings view's Qt Quick tests use to read and replace the preferences file as
// another process would, each test in a home of its own: the singleton Preferences of module
// SettingsTest.

#include "tests/support/TestHome.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

#include <memory>

#include <sys/stat.h>

class PreferencesProbe : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Preferences)
    QML_SINGLETON

public:
    // The file's text, empty when there is none.
    Q_INVOKABLE QString stored() const { return QString::fromUtf8(TestHome::preferences()); }
    // Tells one version of the file from the next: every write replaces the file with a new
    // one, so each gets an inode of its own. Empty when there is no file.
    Q_INVOKABLE QString version() const {
        struct stat status {};
        const QByteArray path = QFile::encodeName(quillmote::Preferences::filePath());
        return ::stat(path.constData(), &status) == 0 ? QString::number(status.st_ino) : QString();
    }
    Q_INVOKABLE void replace(const QString& json) const { TestHome::writePreferences(json.toUtf8()); }
    Q_INVOKABLE QString makeFolder(const QString& name) const { return home_->folder(name); }
    // A fresh home for the next test function.
    Q_INVOKABLE void reset() { home_ = std::make_unique<TestHome>(); }

private:
    std::unique_ptr<TestHome> home_ = std::make_unique<TestHome>();
};
