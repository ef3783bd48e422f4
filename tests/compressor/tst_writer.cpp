// The byte sink under the output document: everything in order, and nothing after the
// first failure.

#include "compressor/engine/Writer.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

using namespace quillmote;
using Compressor::Writer;

// Sends bytes through a Writer to a real file and to a device that is always full, then looks at
// what arrived and which error was kept. Both tests share the temporary directory but use
// different file names in it.
class TestWriter : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    void writesEveryByteInOrder();
    void keepsTheFirstErrorAndWritesNothingAfterIt();
};

void TestWriter::writesEveryByteInOrder() {
    const QString path = dir.filePath("bytes");
    FileHandle file = FileHandle::createExclusive(path);
    Writer writer(file);
    QByteArray expected;
    for (int i = 0; i < 50; ++i) {
        // Lengths grow from 1 byte to 3628 (\"49\" 1814 times), and each chunk repeats its own
        // number, so a lost, cut or swapped chunk shows in the comparison.
        const QByteArray chunk = QByteArray::number(i).repeated(i * 37 + 1);
        QCOMPARE(writer.write(chunk.constData(), chunk.size()), static_cast<std::size_t>(chunk.size()));
        expected += chunk;
    }
    QVERIFY(!writer.error());
    file.closeQuietly();
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), expected);
}

void TestWriter::keepsTheFirstErrorAndWritesNothingAfterIt() {
    // On Linux, opening /dev/full succeeds and each write to it fails with ENOSPC.
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    QVERIFY(full >= 0);
    FileHandle handle(full);
    Writer writer(handle);
    QCOMPARE(writer.write("abc", 3), 0u);
    QVERIFY(writer.error());
    QCOMPARE(writer.error()->code, FileError::Code::OutOfSpace);

    // The same descriptor now leads to a working file: a writer that tried again would
    // put bytes there.
    const QString path = dir.filePath("after-failure");
    const int good = ::open(QFile::encodeName(path).constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    QVERIFY(good >= 0);
    // dup2 keeps the descriptor's number, which the handle was made with, and changes only what it
    // leads to.
    QVERIFY(::dup2(good, full) == full);
    ::close(good);

    QCOMPARE(writer.write("def", 3), 0u);
    QCOMPARE(writer.write("ghi", 3), 0u);
    QCOMPARE(writer.error()->code, FileError::Code::OutOfSpace);
    // No later call may clear or replace the error, even though the descriptor would now accept
    // bytes.
    QCOMPARE(writer.error()->errnoValue, ENOSPC);
    QCOMPARE(QFile(path).size(), 0);
}

QTEST_APPLESS_MAIN(TestWriter)
#include "tst_writer.moc"
