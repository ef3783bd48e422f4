#pragma once

// A real batch for the status views' models over the scripted engine, where each source
// file's name decides how it ends: "locked…" needs a password, "full…" finds the disk full,
// "huge…" has a page too large, "bloated…" makes a copy larger than its source, "broken…" a
// copy that fails its check, "fitted…" a copy under its size at 110 dpi and 60%, "unfitted…"
// the smallest readable copy, which is over its 500 bytes; any other name makes a two-page copy. Sources,
// copies and the preferences live in a home of the test's own.

#include "batch/Batch.h"
#include "tests/support/ScriptedEngine.h"
#include "tests/support/TestHome.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <cerrno>
#include <memory>

class StatusBatch {
public:
    StatusBatch() {
        home_.folder("in");
        engine.copyBytes = 1200;
        engine.largerBytes = 6000;
        engine.scriptFor = scriptByName;
        batch = std::make_unique<quillmote::Batch>([out = home_.folder("out")] { return out; },
                                                   [] { return QStringLiteral("out"); }, engine.engine());
    }

    // Writes a source of 5000 bytes per name into the input folder.
    QList<QUrl> sources(const QStringList& names) const {
        QList<QUrl> urls;
        for (const QString& name : names) {
            QFile file(path("in/" + name));
            if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(5000, 'p')) != 5000)
                qFatal("cannot write a test source");
            urls.append(QUrl::fromLocalFile(file.fileName()));
        }
        return urls;
    }

    // Starts with the sources at the preset and waits until the batch stops or finishes.
    void run(const QStringList& names, quillmote::Quality quality = quillmote::Quality::balanced) {
        batch->start(sources(names), quillmote::BatchSettings::of(quality));
        settle();
    }

    // Waits for the run task started last to end.
    void settle() const {
        QTRY_VERIFY(batch->taskEnded().isFinished());
        QTRY_VERIFY(!batch->phase().isChecking() && !batch->phase().isCompressing());
    }

    ScriptedEngine engine;
    std::unique_ptr<quillmote::Batch> batch;

private:
    QString path(const QString& relative) const { return home_.path(relative); }

    static FileScript scriptByName(const QString& source) {
        using quillmote::Compressor::Failure;
        using End = FileScript::End;
        const QString name = QFileInfo(source).fileName();
        if (name.startsWith("locked"))
            return {.end = End::Failure, .failure = {Failure::Kind::Locked, "needs a password"}};
        if (name.startsWith("full"))
            return {.end = End::FailedWrite, .fileError = quillmote::FileError::fromErrno(ENOSPC)};
        if (name.startsWith("huge"))
            return {.end = End::Failure, .failure = {Failure::Kind::PageTooLarge, "too many pixels"}};
        if (name.startsWith("bloated"))
            return {.end = End::Larger};
        // The copy claims three pages where the engine made two: its check fails.
        if (name.startsWith("broken"))
            return {.pagesInCopy = 3};
        if (name.startsWith("fitted"))
            return {.fit = quillmote::Compressor::Fit{110, 0.6, 2000, true}};
        if (name.startsWith("unfitted"))
            return {.fit = quillmote::Compressor::Fit{72, 0.3, 500, false}};
        return {};
    }

    TestHome home_;
};
