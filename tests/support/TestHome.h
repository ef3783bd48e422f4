#pragma once

// A home of its own for one test: HOME, XDG_CONFIG_HOME and XDG_DATA_HOME point into a fresh
// temporary folder with an empty Downloads folder, so that no test reads or writes the
// developer's preferences, trash or Downloads. The preference store and the standard paths
// read the environment on every call, so a new TestHome takes effect at once.

#include "settings/Preferences.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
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

    QString path(const QString& relative) const { return dir_.filePath(relative); }
    QString downloads() const { return path("Downloads"); }
    // Creates the folder (and its parents) and returns its canonical path.
    QString folder(const QString& relative) const {
        QDir().mkpath(path(relative));
        return QFileInfo(path(relative)).canonicalFilePath();
    }

    // Replaces the preferences file the way another process would.
    static void writePreferences(const QByteArray& bytes) {
        const auto file = quillmote::Preferences::filePath();
        QDir().mkpath(QFileInfo(file).path());
        QSaveFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QCOMPARE(out.write(bytes), bytes.size());
        QVERIFY(out.commit());
    }
    static QByteArray preferences() {
        QFile in(quillmote::Preferences::filePath());
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

private:
    QTemporaryDir dir_;
};
