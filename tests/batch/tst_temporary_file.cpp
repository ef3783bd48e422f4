// The temporary copy: without a name until published where the file system allows it, named
// where it does not; published without ever replacing a file, and gone when dropped.

#include "batch/TemporaryFile.h"
#include "tests/support/FolderContents.h"

#include <QTemporaryDir>
#include <QTest>

using namespace quillmote;
using Naming = TemporaryFile::Naming;

// QTest data columns and QFETCH carry values through Qt's metatype system, so the enum has to be
// declared to it.
Q_DECLARE_METATYPE(Naming)

class TestTemporaryFile : public QObject {
    Q_OBJECT

private slots:
    void publishedOnlyUnderAFreeName_data();
    void publishedOnlyUnderAFreeName();
    void droppedLeavesNothing_data();
    void droppedLeavesNothing();
};

void TestTemporaryFile::publishedOnlyUnderAFreeName_data() {
    QTest::addColumn<Naming>("naming");
    QTest::newRow("without a name") << Naming::Anonymous;
    QTest::newRow("named") << Naming::Named;
}

// Runs once per naming mode. The same temporary is first refused a taken name and then published
// under a free one, so a refused attempt must leave it intact and usable.
void TestTemporaryFile::publishedOnlyUnderAFreeName() {
    QFETCH(Naming, naming);
    const QTemporaryDir dir;
    {
        QFile taken(dir.filePath("taken.pdf"));
        QVERIFY(taken.open(QIODevice::WriteOnly));
        taken.write("the user's");
    }
    const TemporaryFile temporary(dir.path(), naming);
    QCOMPARE(temporary.isNamed(), naming == Naming::Named);
    // A named temporary shows up beside taken.pdf, giving 2 entries; an anonymous one adds none,
    // giving 1.
    QCOMPARE(entries(dir.path()).size(), naming == Naming::Named ? 2 : 1);
    QFile output(temporary.path());
    QVERIFY(output.open(QIODevice::WriteOnly));
    output.write("the copy");
    // Closing flushes QFile's buffer, so the bytes are in the file before it is published and read
    // back.
    output.close();

    try {
        temporary.publishAs(QFile::encodeName(dir.filePath("taken.pdf")));
        // QFAIL records the failure and returns from the method; it throws nothing, so the handler
        // below does not catch it.
        QFAIL("a file was replaced");
    } catch (const FileError& error) {
        QCOMPARE(error.code, FileError::Code::FileExists);
    }
    temporary.publishAs(QFile::encodeName(dir.filePath("copy.pdf")));
    QFile copy(dir.filePath("copy.pdf"));
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), QByteArray("the copy"));
    QFile taken(dir.filePath("taken.pdf"));
    QVERIFY(taken.open(QIODevice::ReadOnly));
    QCOMPARE(taken.readAll(), QByteArray("the user's"));
    // The exact list also shows that a named temporary's own name is gone after publishing.
    QCOMPARE(entries(dir.path()), (QStringList{"copy.pdf", "taken.pdf"}));
}

void TestTemporaryFile::droppedLeavesNothing_data() {
    publishedOnlyUnderAFreeName_data();
}

void TestTemporaryFile::droppedLeavesNothing() {
    QFETCH(Naming, naming);
    const QTemporaryDir dir;
    {
        TemporaryFile temporary(dir.path(), naming);
        FileHandle output = temporary.takeOutput();
        output.writeAll("bytes", 5);
        // Unlike entries, this count is 1 in both modes. The block then ends, destroying the
        // output handle before the temporary, as locals go in reverse order.
        QCOMPARE(temporaryFiles(dir.path()).size(), 1);
    }
    QCOMPARE(entries(dir.path()), QStringList());
    QCOMPARE(temporaryFiles(dir.path()), QStringList());
}

QTEST_GUILESS_MAIN(TestTemporaryFile)
#include "tst_temporary_file.moc"
