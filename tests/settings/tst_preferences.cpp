// The preference store: the JSON types a reader tells apart, reading never writing, atomic
// replacement of the file, and damaged or unwritable files.

#include "core/FileError.h"
#include "settings/Preferences.h"
#include "tests/support/TestHome.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Preferences = quillmote::Preferences;
using quillmote::FileError;

namespace {

// Exercises the preference store against a real file in a temporary home. Tests put raw bytes in
// place through TestHome, as another process would, call the Preferences functions, then compare
// the results or parse the file itself, so a reader's mistake cannot hide a writer's. Inode
// numbers tell a replaced file from an untouched one; the helper gives 0 when the path cannot be
// examined. Cases that depend on file permissions look at the effective user first, because root
// is not bound by them.
ino_t inodeOf(const QString& path) {
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

// Runs a write of "customDPI" in a child process as the user "nobody", who owns the whole
// test home, and tells whether the write threw.
bool writeThrowsAsNobody(const QString& home) {
    const uid_t nobody = 65534;
    // The child must be able to pass through each folder and change what is in it, so that a
    // failing write comes from the file's own mode and not from the way to it. If a change of
    // owner fails, the result is false and the calling test fails.
    for (const QString& path :
         {home, home + "/.config", home + "/.config/Quillmote", Preferences::filePath()}) {
        if (::chown(QFile::encodeName(path).constData(), nobody, nobody) != 0) {
            return false;
        }
    }
    const pid_t child = ::fork();
    if (child == 0) {
        // The group goes first: once the process has given up root, it may no longer change its
        // group. Exit code 100 keeps a failure here apart from a write that threw.
        if (::setgid(nobody) != 0 || ::setuid(nobody) != 0) {
            ::_exit(100);
        }
        // Every way out of the child is _exit, which skips destructors and exit handlers. The
        // child holds a copy of the parent's test state and must neither clean up the shared home
        // nor go on with the remaining tests.
        try {
            Preferences::write("customDPI", 100);
        } catch (const FileError&) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    int status = 0;
    // Only exit code 1 counts as a throw. A write that succeeded (0), a failed change of user
    // (100) and a child killed by a signal all give false. The check of child comes first, since
    // waitpid() with -1 would wait for any child.
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 1;
}

}  // namespace

class PreferencesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHome> home_;

private slots:
    // Qt Test calls this before each test function and each data row, so no case meets a file that
    // another one left.
    void init() { home_ = std::make_unique<TestHome>(); }

    void fileIsInTheConfigFolder() {
        QCOMPARE(Preferences::filePath(), home_->path(".config/Quillmote/preferences.json"));
    }

    void readers_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("present");
        QTest::addColumn<bool>("isNumber");
        QTest::addColumn<double>("number");
        QTest::addColumn<bool>("isString");
        // Rows without a number expect 0.0, the value that readers() puts in place of a missing
        // one.
        QTest::newRow("absent") << QByteArray(R"({"other": 1})") << false << false << 0.0 << false;
        QTest::newRow("integer") << QByteArray(R"({"k": 2})") << true << true << 2.0 << false;
        QTest::newRow("fraction") << QByteArray(R"({"k": 72.6})") << true << true << 72.6 << false;
        QTest::newRow("negative") << QByteArray(R"({"k": -1})") << true << true << -1.0 << false;
        // Digits in quotes stay a string; number() does not convert them.
        QTest::newRow("digit string") << QByteArray(R"({"k": "2"})") << true << false << 0.0 << true;
        QTest::newRow("empty string") << QByteArray(R"({"k": ""})") << true << false << 0.0 << true;
        QTest::newRow("bool") << QByteArray(R"({"k": false})") << true << false << 0.0 << false;
        // A stored null counts as present for value(), unlike an absent key, but no typed reader
        // accepts it.
        QTest::newRow("null") << QByteArray(R"({"k": null})") << true << false << 0.0 << false;
        QTest::newRow("object") << QByteArray(R"({"k": {}})") << true << false << 0.0 << false;
    }
    void readers() {
        QFETCH(QByteArray, file);
        QFETCH(bool, present);
        QFETCH(bool, isNumber);
        QFETCH(double, number);
        QFETCH(bool, isString);
        TestHome::writePreferences(file);
        QCOMPARE(Preferences::value("k").has_value(), present);
        // Checked apart from the value below, where a missing number and a stored 0 would look the
        // same.
        QCOMPARE(Preferences::number("k").has_value(), isNumber);
        QCOMPARE(Preferences::number("k").value_or(0), number);
        QCOMPARE(Preferences::string("k").has_value(), isString);
    }

    // "Keep text and links" is on only when stored as true: absent, ill-typed or false, a
    // copy is pictures only.
    void keepText_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("keep");
        QTest::newRow("absent") << QByteArray(R"({"quality": 2})") << false;
        QTest::newRow("true") << QByteArray(R"({"keepText": true})") << true;
        QTest::newRow("false") << QByteArray(R"({"keepText": false})") << false;
        QTest::newRow("number") << QByteArray(R"({"keepText": 1})") << false;
        QTest::newRow("string") << QByteArray(R"({"keepText": "true"})") << false;
        // The text breaks off inside the word true, so the file is no valid JSON and the key reads
        // as absent.
        QTest::newRow("damaged file") << QByteArray(R"({"keepText": tr)") << false;
    }
    void keepText() {
        QFETCH(QByteArray, file);
        QFETCH(bool, keep);
        TestHome::writePreferences(file);
        QCOMPARE(Preferences::keepText(), keep);
        // boolean() still tells a stored false from no boolean at all, though keepText() gives
        // false for both. The expected answer comes from the row's text: {"keepText": "true"} has
        // a quote after the colon and the space, so it does not match.
        QCOMPARE(Preferences::boolean(Preferences::keepTextKey).has_value(),
                 file.contains(": true") || file.contains(": false"));
    }

    // "Pictures only where smaller" is on only when stored as true.
    void mixedPages_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("mixed");
        // Another switch is on here, so reading the wrong key would show.
        QTest::newRow("absent") << QByteArray(R"({"keepText": true})") << false;
        QTest::newRow("true") << QByteArray(R"({"mixedPages": true})") << true;
        QTest::newRow("false") << QByteArray(R"({"mixedPages": false})") << false;
        QTest::newRow("string") << QByteArray(R"({"mixedPages": "true"})") << false;
    }
    void mixedPages() {
        QFETCH(QByteArray, file);
        QFETCH(bool, mixed);
        TestHome::writePreferences(file);
        QCOMPARE(Preferences::mixedPages(), mixed);
    }

    void writtenTypesReadBack() {
        Preferences::write("n", 143.8);
        Preferences::write("s", QStringLiteral("Reports"));
        Preferences::write("o", QJsonObject{{"a", "b"}});
        QCOMPARE(Preferences::number("n"), 143.8);
        QCOMPARE(Preferences::string("s"), QStringLiteral("Reports"));
        QVERIFY(!Preferences::number("s"));
        QCOMPARE(Preferences::value("o"), QJsonValue(QJsonObject{{"a", "b"}}));
        // Parsed straight from disk: the three separate writes must have ended up in one object.
        // Comparing objects leaves key order and spacing open.
        QCOMPARE(QJsonDocument::fromJson(TestHome::preferences()).object(),
                 (QJsonObject{{"n", 143.8}, {"s", "Reports"}, {"o", QJsonObject{{"a", "b"}}}}));
    }

    void writeKeepsOtherKeys() {
        TestHome::writePreferences(R"({"quality": 3, "customDPI": 100})");
        Preferences::write("customJPEG", 50);
        QCOMPARE(QJsonDocument::fromJson(TestHome::preferences()).object(),
                 (QJsonObject{{"quality", 3}, {"customDPI", 100}, {"customJPEG", 50}}));
    }

    // Another process changes the file between two reads, keeping its size: the second read
    // still sees the change.
    void readsAreNeverCached() {
        TestHome::writePreferences(R"({"k": 1})");
        QCOMPARE(Preferences::number("k"), 1.0);
        // Both texts are 8 bytes long, and the writes follow closely, so neither size nor a coarse
        // file time would reveal the change to a cache.
        TestHome::writePreferences(R"({"k": 2})");
        QCOMPARE(Preferences::number("k"), 2.0);
        TestHome::writePreferences(R"({"k": 3})");
        QCOMPARE(Preferences::number("k"), 3.0);
    }

    // A write after another process changed the file keeps that process's values.
    void writeMergesWithTheFileOnDisk() {
        Preferences::write("a", 1);
        TestHome::writePreferences(R"({"a": 2, "b": 2})");
        // The write has to start from the file as it is now. Starting from what this process last
        // wrote would bring back a as 1 and lose b.
        Preferences::write("c", 3);
        QCOMPARE(QJsonDocument::fromJson(TestHome::preferences()).object(),
                 (QJsonObject{{"a", 2}, {"b", 2}, {"c", 3}}));
    }

    void readersNeverWrite() {
        const auto folder = QFileInfo(Preferences::filePath()).path();
        Preferences::value("quality");
        Preferences::number("customDPI");
        Preferences::string("outputName");
        // With no file yet, reading must not even create the folder for it.
        QVERIFY(!QFileInfo::exists(folder));

        // A string stands where number() is asked for a number; the reader must leave it alone
        // rather than repair it.
        TestHome::writePreferences(R"({"quality": 7, "customDPI": "x"})");
        const auto before = QFileInfo(Preferences::filePath());
        const auto bytes = TestHome::preferences();
        const auto inode = inodeOf(Preferences::filePath());
        Preferences::value("quality");
        Preferences::number("customDPI");
        Preferences::string("absent");
        QCOMPARE(TestHome::preferences(), bytes);
        // Equal bytes alone would not rule out a rewrite with the same content; an unchanged inode
        // does rule out a replacement.
        QCOMPARE(inodeOf(Preferences::filePath()), inode);
        QCOMPARE(QFileInfo(Preferences::filePath()).lastModified(), before.lastModified());
        // Hidden files are listed too, so a temporary or lock file left beside the preferences
        // would be found.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"preferences.json"});
    }

    // The file is replaced as a whole, never rewritten in place: a reader holding the old file
    // still sees it complete, which is what a crash mid-write leaves behind too.
    void writeReplacesTheFileAtomically() {
        TestHome::writePreferences(R"({"quality": 2})");
        QFile old(Preferences::filePath());
        // Opened before the write and kept open. This also keeps the old inode in use, so the new
        // file cannot be given the same number.
        QVERIFY(old.open(QIODevice::ReadOnly));
        const auto inode = inodeOf(Preferences::filePath());
        Preferences::write("customDPI", 100);
        QVERIFY(inodeOf(Preferences::filePath()) != inode);
        // Read only now, after the write: had the file been changed in place, customDPI would show
        // up here.
        QCOMPARE(old.readAll(), QByteArray(R"({"quality": 2})"));
        QCOMPARE(Preferences::number("quality"), 2.0);
        QCOMPARE(Preferences::number("customDPI"), 100.0);
    }

    void damagedFileReadsEmpty_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("garbage") << QByteArray("\x00\xff not json", 13);
        // The quality entry is complete, but the file as a whole does not parse, so nothing is
        // salvaged from it.
        QTest::newRow("truncated") << QByteArray("{\"quality\": 2, \"custo");
        // Valid JSON whose top level is no object; the quality inside the array is not looked for.
        QTest::newRow("array") << QByteArray(R"([{"quality": 2}])");
        QTest::newRow("number") << QByteArray("2");
    }
    void damagedFileReadsEmpty() {
        QFETCH(QByteArray, file);
        TestHome::writePreferences(file);
        QVERIFY(!Preferences::value("quality"));
        // Unlike a file that cannot be read, a damaged one does not block writing: the result is a
        // sound file holding just the new key.
        Preferences::write("quality", 0);
        QCOMPARE(Preferences::number("quality"), 0.0);
        QCOMPARE(QJsonDocument::fromJson(TestHome::preferences()).object(), (QJsonObject{{"quality", 0}}));
    }

    void unreadableFileReadsEmpty() {
        // This case and the next one divide the work: this one needs an ordinary user, the other
        // needs root, so a single run skips one of them.
        if (::geteuid() == 0) {
            QSKIP("root reads files whatever their mode");
        }
        TestHome::writePreferences(R"({"quality": 2})");
        QVERIFY(QFile::setPermissions(Preferences::filePath(), QFileDevice::WriteOwner));
        QVERIFY(!Preferences::value("quality"));
    }

    // A file that is there but cannot be read is not taken for an empty one: writing over it
    // would lose every other preference.
    void unreadableFileIsNotOverwritten() {
        if (::geteuid() != 0) {
            QSKIP("needs root to act as another user");
        }
        TestHome::writePreferences(R"({"quality": 2})");
        // The mode leaves the owner write access only. The helper then makes "nobody" the owner,
        // so the child could write to the file but not read it.
        QVERIFY(QFile::setPermissions(Preferences::filePath(), QFileDevice::WriteOwner));
        QVERIFY(writeThrowsAsNobody(home_->path(".")));
        // The parent is still root and can read the file despite its mode.
        QCOMPARE(QJsonDocument::fromJson(TestHome::preferences()).object(), (QJsonObject{{"quality", 2}}));
    }

    // The config folder cannot be created (a file stands in its way): the write throws and the
    // store reads as before, here and in a later write.
    void failedWriteChangesNothing() {
        TestHome::writePreferences(R"({"quality": 2})");
        const auto folder = QFileInfo(Preferences::filePath()).path();
        QVERIFY(QDir(folder).removeRecursively());
        // An ordinary file now has the folder's name, so the folder cannot be made. This stops
        // root as well, which removing permissions would not.
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        try {
            Preferences::write("customDPI", 100);
            // Leaves the test function as failed; it is no FileError, so the handler below does
            // not swallow it.
            QFAIL("the write did not throw");
        } catch (const FileError&) {
        }
        QVERIFY(!Preferences::value("customDPI"));

        // With the obstacle gone, the next write can create the folder and succeed.
        QVERIFY(QFile::remove(folder));
        Preferences::write("quality", 1);
        // Only the new key is there: the customDPI of the failed write was not kept back and
        // stored along with it.
        QCOMPARE(QJsonDocument::fromJson(TestHome::preferences()).object(), (QJsonObject{{"quality", 1}}));
    }
};

// The store needs no window system, so a plain core application runs the tests without a display.
QTEST_GUILESS_MAIN(PreferencesTest)
#include "tst_preferences.moc"
