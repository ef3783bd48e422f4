#pragma once

// A private home for one test: HOME, XDG_CONFIG_HOME and XDG_DATA_HOME point into a fresh
// temporary folder, with an empty Downloads folder, so nothing touches the developer's own.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

class TestHome {
public:
    TestHome() {
        qputenv("HOME", QFile::encodeName(dir_.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(path(".config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(path(".local/share")));
        qunsetenv("XDG_DOWNLOAD_DIR");
        QDir().mkpath(path(".config"));
        QDir().mkpath(path(".local/share"));
        QDir().mkpath(downloads());
    }

    QString path(const QString& relative) const { return QDir(dir_.path()).filePath(relative); }
    QString downloads() const { return path("Downloads"); }
    // Creates the folder (and its parents) and returns its canonical path.
    QString folder(const QString& relative) const {
        QDir().mkpath(path(relative));
        return QFileInfo(path(relative)).canonicalFilePath();
    }

private:
    QTemporaryDir dir_;
};
