#pragma once

// A real batch over a fake engine, for the status views' models: each source file's name
// decides how it ends ("locked…", "full…", "huge…", "bloated…" a copy larger than its
// source, "broken…" a copy that fails its check; any other name makes a two-page copy). Sources, copies and
// the preferences live in a home of the test's own.

#include "batch/Batch.h"
#include "tests/support/TestHome.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <memory>

class StatusBatch {
public:
    StatusBatch() {
        home_.folder("in");
        batch = std::make_unique<quillmote::Batch>([out = home_.folder("out")] { return out; },
                                                   [] { return QStringLiteral("out"); }, engine());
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

    int compressCalls = 0;
    quillmote::Compressor::Settings lastSettings;
    std::unique_ptr<quillmote::Batch> batch;

private:
    QString path(const QString& relative) const { return home_.path(relative); }

    quillmote::Engine engine() {
        using namespace quillmote;
        Engine engine;
        engine.compress = [this](const QString& source, FileHandle output,
                                 const Compressor::Settings& settings, Compressor::FirstPageJPEG,
                                 Compressor::Progress progress, std::stop_token, QObject*) {
            ++compressCalls;
            lastSettings = settings;
            const QString name = QFileInfo(source).fileName();
            auto failWith = [](auto error) {
                return QtFuture::makeReadyFuture(Compressor::Outcome{0, std::make_exception_ptr(error)});
            };
            if (name.startsWith("locked"))
                return failWith(Compressor::Failure{Compressor::Failure::Kind::Locked, "needs a password"});
            if (name.startsWith("full"))
                return failWith(FileError::fromErrno(ENOSPC));
            if (name.startsWith("huge"))
                return failWith(
                    Compressor::Failure{Compressor::Failure::Kind::PageTooLarge, "too many pixels"});
            const QByteArray copy(name.startsWith("bloated") ? 6000 : 1200, 'c');
            output.writeAll(copy.constData(), static_cast<std::size_t>(copy.size()));
            output.closeQuietly();
            progress(2, 2);
            // The copy is reopened with two pages: claiming three makes its check fail.
            return QtFuture::makeReadyFuture(Compressor::Outcome{name.startsWith("broken") ? 3 : 2, nullptr});
        };
        engine.countPages = [](const QString&) -> std::int64_t { return 2; };
        return engine;
    }

    TestHome home_;
};
