#pragma once

// A real batch for the shell's tests, in a private home, over an engine the test scripts
// (ScriptedEngine of the batch tests): sources are small files of known size, the output
// folder is a fresh folder, and opening it can be made to fail.

#include "batch/Batch.h"
#include "settings/OutputFolder.h"
#include "tests/support/ScriptedEngine.h"
#include "tests/support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QUrl>

#include <stdexcept>

class ShellBatch {
public:
    ShellBatch() : batch_([this] { return openFolder(); }, quillmote::OutputFolder::name, engine.engine()) {}

    quillmote::Batch& batch() { return batch_; }

    // A source file of 1000 bytes, larger than every scripted copy.
    QUrl source(const QString& name) {
        const QString path = QDir(home_.folder(QStringLiteral("sources"))).filePath(name);
        QFile file(path);
        const QByteArray content(1000, 'p');
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
            throw std::runtime_error("cannot write a source file");
        }
        return QUrl::fromLocalFile(path);
    }

    // What the batch left in its output folder besides finished copies.
    QStringList leftoverTemporaryFiles() const {
        return QDir(home_.folder(QStringLiteral("out")))
            .entryList({QStringLiteral(".Quillmote-partial-*")}, QDir::Files | QDir::Hidden);
    }

    ScriptedEngine engine;
    bool failToOpenFolder = false;

private:
    QString openFolder() const {
        if (failToOpenFolder) {
            throw quillmote::FileError::of(quillmote::FileError::Code::NoPermission);
        }
        return home_.folder(QStringLiteral("out"));
    }

    TestHome home_;
    quillmote::Batch batch_;
};
