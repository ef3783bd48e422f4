// Where copies go: the Downloads default, a chosen folder and its bookmark record, the trash
// rule, stale records and every way opening the folder fails.

#include "core/FileError.h"
#include "settings/OutputFolder.h"
#include "settings/Preferences.h"
#include "tests/support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace Preferences = quillmote::Preferences;
namespace OutputFolder = quillmote::OutputFolder;
using quillmote::FileError;

Q_DECLARE_METATYPE(FileError::Code)

namespace {

std::optional<FileError::Code> openFailure() {
    try {
        OutputFolder::open();
        return std::nullopt;
    } catch (const FileError& error) {
        return error.code;
    }
}

// The code of open()'s failure in a child process running as "nobody", -1 when it succeeded.
int openFailureAsNobody() {
    const uid_t nobody = 65534;
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(nobody) != 0 || ::setuid(nobody) != 0) {
            ::_exit(100);
        }
        const auto code = openFailure();
        ::_exit(code ? static_cast<int>(*code) : 255);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        return -2;
    }
    const int code = WEXITSTATUS(status);
    return code == 255 ? -1 : code;
}

QString inodeOf(const QString& path) {
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? QString::number(status.st_ino)
                                                                     : QString();
}

}  // namespace

class OutputFolderTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHome> home_;

private slots:
    void init() { home_ = std::make_unique<TestHome>(); }

    void freshInstallUsesDownloads() {
        QCOMPARE(OutputFolder::name(), QStringLiteral("Downloads"));
        QCOMPARE(OutputFolder::open(), QFileInfo(home_->downloads()).canonicalFilePath());
        QVERIFY(!QFileInfo::exists(Preferences::filePath()));
    }

    // Downloads is a link to the real folder: the copies go to the real one.
    void downloadsLinkIsResolved() {
        const auto real = home_->folder("disk/My Downloads");
        QVERIFY(QDir(home_->downloads()).removeRecursively());
        QVERIFY(QFile::link(real, home_->downloads()));
        QCOMPARE(OutputFolder::open(), real);
    }

    // The user-dirs file names the Downloads folder, as the desktop's settings write it.
    void downloadsFromUserDirs() {
        const auto elsewhere = home_->folder("Téléchargements");
        QFile dirs(home_->path(".config/user-dirs.dirs"));
        QVERIFY(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_DOWNLOAD_DIR=\"$HOME/Téléchargements\"\n");
        dirs.close();
        QCOMPARE(OutputFolder::open(), elsewhere);
    }

    void missingDownloadsIsNotCreated() {
        QVERIFY(QDir(home_->downloads()).removeRecursively());
        QCOMPARE(openFailure(), FileError::Code::NoSuchFile);
        QVERIFY(!QFileInfo::exists(home_->downloads()));
    }

    void chosenFolder() {
        const auto reports = home_->folder("work/Reports");
        OutputFolder::save(reports);
        QCOMPARE(OutputFolder::name(), QStringLiteral("Reports"));
        QCOMPARE(OutputFolder::open(), reports);
        const auto bookmark = Preferences::value(Preferences::outputBookmarkKey)->toObject();
        QCOMPARE(bookmark.value("path").toString(), reports);
        QCOMPARE(bookmark.value("inode").toString(), inodeOf(reports));
        QCOMPARE(Preferences::string(Preferences::outputNameKey), QStringLiteral("Reports"));
    }

    // A folder chosen through a link is remembered as the real folder.
    void chosenThroughLink() {
        const auto real = home_->folder("disk/Reports 2024");
        QVERIFY(QFile::link(real, home_->path("Reports")));
        OutputFolder::save(home_->path("Reports"));
        QCOMPARE(OutputFolder::name(), QStringLiteral("Reports 2024"));
        QCOMPARE(OutputFolder::open(), real);
    }

    void savingWhatIsNoFolderStoresNothing_data() {
        QTest::addColumn<QString>("target");
        QTest::newRow("missing") << "gone";
        QTest::newRow("a file") << "notes.txt";
    }
    void savingWhatIsNoFolderStoresNothing() {
        QFETCH(QString, target);
        const auto reports = home_->folder("Reports");
        OutputFolder::save(reports);
        QFile file(home_->path("notes.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const auto before = TestHome::preferences();
        QVERIFY_THROWS_EXCEPTION(FileError, OutputFolder::save(home_->path(target)));
        QCOMPARE(TestHome::preferences(), before);
        QCOMPARE(OutputFolder::open(), reports);
    }

    void savingWithoutWritablePreferencesThrows() {
        QVERIFY(QDir(home_->path(".config")).removeRecursively());
        QFile blocker(home_->path(".config"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QVERIFY_THROWS_EXCEPTION(FileError, OutputFolder::save(home_->folder("Reports")));
    }

    // Folders in a trash: the user's own (also reached through a linked data folder), a
    // volume's per-user trash, and the .Trash and .Trashes names of other systems. Names that
    // merely look alike are fine.
    void trashRule_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("refused");
        QTest::newRow("home trash") << ".local/share/Trash/files/Reports" << true;
        QTest::newRow("home trash itself") << ".local/share/Trash/files" << true;
        QTest::newRow("volume .Trash-uid")
            << QStringLiteral("media/usb/.Trash-%1/files/Reports").arg(getuid()) << true;
        QTest::newRow("volume .Trash/uid")
            << QStringLiteral("media/usb/.Trash/%1/files/Reports").arg(getuid()) << true;
        QTest::newRow("named .Trash") << "work/.Trash" << true;
        QTest::newRow("below .Trashes") << "media/other/.Trashes/501/Reports" << true;
        QTest::newRow("another user's .Trash-uid")
            << QStringLiteral("media/usb/.Trash-%1/files").arg(getuid() + 1) << false;
        QTest::newRow(".Trash2") << "work/.Trash2/Reports" << false;
        QTest::newRow("lower-case .trash") << "work/.trash/Reports" << false;
        QTest::newRow("Trash elsewhere") << "work/Trash/files/Reports" << false;
        QTest::newRow("beside the trash") << ".local/share/Trashcan/Reports" << false;
    }
    void trashRule() {
        QFETCH(QString, folder);
        QFETCH(bool, refused);
        const auto path = home_->folder(folder);
        OutputFolder::save(path);
        QCOMPARE(OutputFolder::name(), QFileInfo(path).fileName());
        if (refused) {
            QCOMPARE(openFailure(), FileError::Code::NoSuchFile);
        } else {
            QCOMPARE(OutputFolder::open(), path);
        }
    }

    void trashBehindLinkedDataFolder() {
        const auto data = home_->folder("disk/data");
        qputenv("XDG_DATA_HOME", QFile::encodeName(home_->path("data-link")));
        QVERIFY(QFile::link(data, home_->path("data-link")));
        const auto trashed = home_->folder("disk/data/Trash/files/Reports");
        OutputFolder::save(trashed);
        QCOMPARE(openFailure(), FileError::Code::NoSuchFile);
    }

    // The chosen folder is gone or something else stands at its path: opening fails, and
    // keeps failing, because the choice is not reset.
    // Where the folder chooser opens: the output folder while it can be found, else Downloads,
    // else home; reading it never writes the preferences.
    void chooserStart_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("chosenGone");
        QTest::addColumn<bool>("downloadsGone");
        QTest::addColumn<QString>("start");
        QTest::newRow("nothing chosen") << QString() << false << false << "Downloads";
        QTest::newRow("a chosen folder") << "work/Reports" << false << false << "work/Reports";
        QTest::newRow("the chosen folder is gone") << "work/Reports" << true << false << "Downloads";
        QTest::newRow("nothing chosen, no Downloads") << QString() << false << true << ".";
    }
    void chooserStart() {
        QFETCH(QString, chosen);
        QFETCH(bool, chosenGone);
        QFETCH(bool, downloadsGone);
        QFETCH(QString, start);
        if (!chosen.isEmpty()) {
            OutputFolder::save(home_->folder(chosen));
        }
        if (chosenGone) {
            QVERIFY(QDir(home_->path(chosen)).removeRecursively());
        }
        if (downloadsGone) {
            QVERIFY(QDir(home_->downloads()).removeRecursively());
        }
        const auto before = TestHome::preferences();
        QCOMPARE(QFileInfo(OutputFolder::chooserStart()).canonicalFilePath(), home_->folder(start));
        QCOMPARE(TestHome::preferences(), before);
    }

    void vanishedFolder_data() {
        QTest::addColumn<bool>("replaceWithFile");
        QTest::addColumn<FileError::Code>("code");
        QTest::newRow("deleted") << false << FileError::Code::NoSuchFile;
        QTest::newRow("replaced by a file") << true << FileError::Code::Other;
    }
    void vanishedFolder() {
        QFETCH(bool, replaceWithFile);
        QFETCH(FileError::Code, code);
        const auto reports = home_->folder("Reports");
        OutputFolder::save(reports);
        const auto before = TestHome::preferences();
        QVERIFY(QDir(reports).removeRecursively());
        if (replaceWithFile) {
            QFile file(reports);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QCOMPARE(openFailure(), code);
        QCOMPARE(openFailure(), code);
        QCOMPARE(OutputFolder::name(), QStringLiteral("Reports"));
        QCOMPARE(TestHome::preferences(), before);
    }

    // Moved away and made again at the same path: a new folder with a new inode (the old one
    // still exists, so its inode cannot be reused). The new folder is used, and the record is
    // renewed so that the next open finds it current.
    void staleRecordIsRenewed() {
        const auto reports = home_->folder("Reports");
        OutputFolder::save(reports);
        const auto oldInode = inodeOf(reports);
        QVERIFY(QDir().rename(reports, home_->path("Reports (old)")));
        home_->folder("Reports");
        QVERIFY(inodeOf(reports) != oldInode);
        TestHome::writePreferences(
            QJsonDocument(QJsonObject{
                              {"outputBookmark", Preferences::value("outputBookmark")->toObject()},
                              {"outputName", "Old Name"},
                          })
                .toJson());

        QCOMPARE(OutputFolder::open(), reports);
        QCOMPARE(Preferences::value(Preferences::outputBookmarkKey)->toObject().value("inode").toString(),
                 inodeOf(reports));
        QCOMPARE(OutputFolder::name(), QStringLiteral("Reports"));
    }

    // A stale record that cannot be renewed, because the preferences cannot be written, still
    // opens the folder it names; the record stays as it was. As root every write succeeds, so
    // the case then runs in a child that has dropped to the unprivileged "nobody" user.
    void staleRecordThatCannotBeRenewed() {
        const auto reports = home_->folder("Reports");
        OutputFolder::save(reports);
        QVERIFY(QDir().rename(reports, home_->path("Reports (old)")));
        home_->folder("Reports");
        const auto before = TestHome::preferences();
        const auto preferencesFolder = QFileInfo(Preferences::filePath()).path();
        const auto readOnly =
            QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther | QFileDevice::ExeOther;
        QVERIFY(QFile::setPermissions(preferencesFolder, readOnly));
        if (::geteuid() != 0) {
            QCOMPARE(OutputFolder::open(), reports);
        } else {
            QVERIFY(
                QFile::setPermissions(reports, readOnly | QFileDevice::WriteOwner | QFileDevice::WriteOther));
            QVERIFY(QFile::setPermissions(home_->path("."), readOnly | QFileDevice::WriteOwner));
            QCOMPARE(openFailureAsNobody(), -1);
        }
        QCOMPARE(TestHome::preferences(), before);
        QVERIFY(QFile::setPermissions(preferencesFolder, readOnly | QFileDevice::WriteOwner));
    }

    // A current record is not written again on open.
    void currentRecordIsNotRewritten() {
        OutputFolder::save(home_->folder("Reports"));
        const auto inode = inodeOf(Preferences::filePath());
        OutputFolder::open();
        QCOMPARE(inodeOf(Preferences::filePath()), inode);
    }

    // An empty or ill-typed record is no choice: Downloads. An object that is no record is a
    // bookmark that cannot be resolved.
    void storedRecords_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("downloads");
        QTest::newRow("empty object") << QByteArray(R"({"outputBookmark": {}, "outputName": "X"})") << true;
        QTest::newRow("empty string") << QByteArray(R"({"outputBookmark": ""})") << true;
        QTest::newRow("null") << QByteArray(R"({"outputBookmark": null})") << true;
        QTest::newRow("number") << QByteArray(R"({"outputBookmark": 5})") << true;
        QTest::newRow("path only") << QByteArray(R"({"outputBookmark": {"path": "/tmp"}})") << false;
        QTest::newRow("relative path")
            << QByteArray(R"({"outputBookmark": {"path": "tmp", "device": "1", "inode": "1"}})") << false;
        QTest::newRow("numeric ids")
            << QByteArray(R"({"outputBookmark": {"path": "/tmp", "device": 1, "inode": 1}})") << false;
    }
    void storedRecords() {
        QFETCH(QByteArray, file);
        QFETCH(bool, downloads);
        TestHome::writePreferences(file);
        if (downloads) {
            QCOMPARE(OutputFolder::open(), QFileInfo(home_->downloads()).canonicalFilePath());
        } else {
            QVERIFY(openFailure());
        }
    }

    void nameIsReadAsStored_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("name");
        QTest::newRow("absent") << QByteArray("{}") << "Downloads";
        QTest::newRow("stored") << QByteArray(R"({"outputName": "Reports"})") << "Reports";
        QTest::newRow("not a string") << QByteArray(R"({"outputName": 7})") << "Downloads";
    }
    void nameIsReadAsStored() {
        QFETCH(QByteArray, file);
        QFETCH(QString, name);
        TestHome::writePreferences(file);
        QCOMPARE(OutputFolder::name(), name);
    }

    // A folder the user may not write into. As root every access check passes, so the case
    // then runs in a child that has dropped to the unprivileged "nobody" user.
    void notWritableFolder() {
        const auto reports = home_->folder("Reports");
        OutputFolder::save(reports);
        QVERIFY(QFile::setPermissions(reports, QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                   QFileDevice::ReadOther | QFileDevice::ExeOther));
        if (::geteuid() != 0) {
            QCOMPARE(openFailure(), FileError::Code::NoPermission);
            return;
        }
        QVERIFY(QFile::setPermissions(home_->path("."), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                            QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                            QFileDevice::ExeOther));
        QCOMPARE(openFailureAsNobody(), static_cast<int>(FileError::Code::NoPermission));
    }
};

QTEST_GUILESS_MAIN(OutputFolderTest)
#include "tst_output_folder.moc"
