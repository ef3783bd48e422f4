// The settings window's model: what its labels and rows say, exactly which keys each change
// writes, and that changes made by another process show up.

#include "settings/BatchSettings.h"
#include "settings/Preferences.h"
#include "settings/Quality.h"
#include "settings/SettingsModel.h"
#include "tests/support/TestHome.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

using quillmote::SettingsModel;

namespace {

// Parsing first makes the comparisons independent of key order and white space. Comparing the
// whole object also catches a key that should not have been written. When there is no valid JSON
// object to read, the result is an empty object.
QJsonObject storedObject() {
    return QJsonDocument::fromJson(TestHome::preferences()).object();
}

}  // namespace

// Each test builds its own SettingsModel, after writing whatever file it should start from.
// Changes made through the model are checked at once with QCOMPARE; changes made to the file
// behind its back are waited for with QTRY_COMPARE, which keeps processing events until the model
// has caught up.
class SettingsModelTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHome> home_;

private slots:
    // Runs once, before the first test. Labels are compared as exact strings, so the default
    // locale is fixed here and not taken from the machine running the tests.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    // Models are local to the test functions and so are destroyed before the next init() replaces
    // the home they read from.
    void init() { home_ = std::make_unique<TestHome>(); }

    void firstLaunch() {
        SettingsModel model;
        QCOMPARE(model.presetNames(), (QStringList{"Low Size", "Balanced", "High Quality", "Custom"}));
        QCOMPARE(model.quality(), 1);
        QVERIFY(!model.isCustom());
        QCOMPARE(model.presetResolution(), QStringLiteral("144 DPI"));
        QCOMPARE(model.presetJPEGQuality(), QStringLiteral("75%"));
        QCOMPARE(model.folder(), QStringLiteral("Downloads"));
        QCOMPARE(model.resolutionLabel(), QStringLiteral("Resolution (144 DPI)"));
        QCOMPARE(model.jpegLabel(), QStringLiteral("JPEG quality (75%)"));
        QVERIFY(!model.keepText());
        QVERIFY(!model.failed());
        // Building a model and reading its properties must not create the file. It appears only
        // once something is set.
        QVERIFY(!QFileInfo::exists(quillmote::Preferences::filePath()));
    }

    void presetRows_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("resolution");
        QTest::addColumn<QString>("jpegQuality");
        QTest::newRow("Low Size") << QByteArray(R"({"quality": 0})") << "96 DPI"
                                  << "55%";
        QTest::newRow("Balanced") << QByteArray(R"({"quality": 1})") << "144 DPI"
                                  << "75%";
        QTest::newRow("High Quality") << QByteArray(R"({"quality": 2})") << "200 DPI"
                                      << "88%";
        // The row for 9 shows that the window and the batch agree: both treat an unknown preset as
        // Balanced.
        QTest::newRow("out of range shows Balanced") << QByteArray(R"({"quality": 9})") << "144 DPI"
                                                     << "75%";
    }
    void presetRows() {
        QFETCH(QByteArray, file);
        QFETCH(QString, resolution);
        QFETCH(QString, jpegQuality);
        TestHome::writePreferences(file);
        SettingsModel model;
        QCOMPARE(model.presetResolution(), resolution);
        QCOMPARE(model.presetJPEGQuality(), jpegQuality);
    }

    // Whole numbers, truncated towards zero; fractions stay in the store.
    void sliderLabels_data() {
        QTest::addColumn<double>("dpi");
        QTest::addColumn<double>("jpeg");
        QTest::addColumn<QString>("resolutionLabel");
        QTest::addColumn<QString>("resolutionValue");
        QTest::addColumn<QString>("jpegLabel");
        QTest::addColumn<QString>("jpegValue");
        // Rounding would give 144 for 143.8; the label must say 143. The last row is the sharpest
        // case, with 199.999 shown as 199 and 94.99 as 94.
        QTest::newRow("143.8, 62.5") << 143.8 << 62.5 << "Resolution (143 DPI)"
                                     << "143 DPI"
                                     << "JPEG quality (62%)"
                                     << "62%";
        QTest::newRow("lower ends") << 72.0 << 30.0 << "Resolution (72 DPI)"
                                    << "72 DPI"
                                    << "JPEG quality (30%)"
                                    << "30%";
        QTest::newRow("upper ends") << 240.0 << 95.0 << "Resolution (240 DPI)"
                                    << "240 DPI"
                                    << "JPEG quality (95%)"
                                    << "95%";
        QTest::newRow("just below whole") << 199.999 << 94.99 << "Resolution (199 DPI)"
                                          << "199 DPI"
                                          << "JPEG quality (94%)"
                                          << "94%";
    }
    void sliderLabels() {
        QFETCH(double, dpi);
        QFETCH(double, jpeg);
        QFETCH(QString, resolutionLabel);
        QFETCH(QString, resolutionValue);
        QFETCH(QString, jpegLabel);
        QFETCH(QString, jpegValue);
        SettingsModel model;
        model.setDpi(dpi);
        model.setJPEG(jpeg);
        QCOMPARE(model.resolutionLabel(), resolutionLabel);
        QCOMPARE(model.resolutionValue(), resolutionValue);
        QCOMPARE(model.jpegLabel(), jpegLabel);
        QCOMPARE(model.jpegValue(), jpegValue);
        // Exactly two keys are expected: moving the sliders stores their full values, such as
        // 143.8, and does not write "quality", even though Custom was never chosen.
        QCOMPARE(storedObject(), (QJsonObject{{"customDPI", dpi}, {"customJPEG", jpeg}}));
    }

    // What a slider shows while its handle is dragged: the labels follow, the file is not
    // written until the value is set.
    void shownValuesAreNotStored() {
        TestHome::writePreferences(R"({"quality": 3})");
        SettingsModel model;
        QSignalSpy dpiSpy(&model, &SettingsModel::dpiChanged);
        QSignalSpy jpegSpy(&model, &SettingsModel::jpegChanged);
        model.showDpi(190.5);
        model.showJPEG(41);
        // One call gives one signal, which is what makes the labels follow the handle. No events
        // are processed between the calls and these checks, so a file change notice cannot add to
        // the counts.
        QCOMPARE(dpiSpy.count(), 1);
        QCOMPARE(jpegSpy.count(), 1);
        QCOMPARE(model.resolutionLabel(), QStringLiteral("Resolution (190 DPI)"));
        QCOMPARE(model.jpegLabel(), QStringLiteral("JPEG quality (41%)"));
        QCOMPARE(storedObject(), (QJsonObject{{"quality", 3}}));
        // The value set equals the one already shown, and it must still be written. A setter that
        // returned early because the model already holds 190.5 would lose the result of the drag.
        // The 41 that was only shown stays out of the file.
        model.setDpi(190.5);
        QCOMPARE(storedObject(), (QJsonObject{{"quality", 3}, {"customDPI", 190.5}}));
    }

    void choosingCustomStoresOnlyQuality() {
        SettingsModel model;
        QSignalSpy spy(&model, &SettingsModel::qualityChanged);
        model.setQuality(3);
        QVERIFY(model.isCustom());
        QCOMPARE(spy.count(), 1);
        QCOMPARE(model.resolutionLabel(), QStringLiteral("Resolution (144 DPI)"));
        QCOMPARE(model.jpegLabel(), QStringLiteral("JPEG quality (75%)"));
        // The labels show 144 and 75 because those are the defaults, not because they were saved.
        // The custom keys are written only when a slider is set, and the last check shows that the
        // batch reads the same pair without them.
        QCOMPARE(storedObject(), (QJsonObject{{"quality", 3}}));
        QCOMPARE(quillmote::Quality::current().settings(), (quillmote::Quality::Settings{144, 0.75}));
    }

    void switchingAwayKeepsCustomValues() {
        SettingsModel model;
        model.setQuality(3);
        model.setDpi(100.25);
        model.setQuality(0);
        // Leaving Custom changes "quality" alone. The model and the file both keep 100.25, so
        // coming back to Custom restores it.
        QCOMPARE(storedObject(), (QJsonObject{{"quality", 0}, {"customDPI", 100.25}}));
        QCOMPARE(model.dpi(), 100.25);
        model.setQuality(3);
        QCOMPARE(model.resolutionLabel(), QStringLiteral("Resolution (100 DPI)"));
    }

    // "Fit under" follows the presets in the picker and is stored as its own key, the preset
    // beside it; a preset chosen after it leaves it.
    void fitUnderChoice() {
        TestHome::writePreferences(R"({"quality": 2})");
        SettingsModel model;
        QCOMPARE(model.choiceNames(),
                 (QStringList{"Low Size", "Balanced", "High Quality", "Custom", "Fit under"}));
        QCOMPARE(model.choice(), 2);
        QSignalSpy spy(&model, &SettingsModel::qualityChanged);
        // Choosing "Fit under", index 4 after the four presets, leaves quality() at 2 but still
        // has to emit qualityChanged once, since the picker's choice has changed.
        model.setChoice(model.fitUnderChoice());
        QVERIFY(model.fitUnder());
        QCOMPARE(model.choice(), 4);
        QCOMPARE(model.quality(), 2);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(storedObject(), (QJsonObject{{"quality", 2}, {"fitUnder", true}}));
        // Choosing a preset writes two things: the preset itself, and "fitUnder" as false. The key
        // is kept and not removed, so later objects still contain it.
        model.setChoice(0);
        QVERIFY(!model.fitUnder());
        QCOMPARE(model.choice(), 0);
        QCOMPARE(storedObject(), (QJsonObject{{"quality", 0}, {"fitUnder", false}}));
        model.setChoice(3);
        QCOMPARE(storedObject(), (QJsonObject{{"quality", 3}, {"fitUnder", false}}));
        // 9 is neither a preset nor the "Fit under" index. Nothing is written, and the file stays
        // as choice 3 left it.
        model.setChoice(9);
        QCOMPARE(storedObject(), (QJsonObject{{"quality", 3}, {"fitUnder", false}}));
    }

    // Every text typed that is a size is stored at once, as the user typed it; any other says
    // what is wrong and stores nothing, so that the last size stays in use.
    void sizeFieldValidatesAsYouType() {
        TestHome::writePreferences(R"({"fitUnder": true})");
        SettingsModel model;
        QCOMPARE(model.targetSizeInput(), QString());
        // With "Fit under" chosen and no size stored, the empty field already asks for one, and a
        // batch started now would get no target size.
        QCOMPARE(model.targetSizeProblem(), QStringLiteral("Enter a size, such as 5 MB."));
        QVERIFY(!quillmote::BatchSettings::stored().targetSize);
        QSignalSpy spy(&model, &SettingsModel::targetSizeInputChanged);
        // Types the size step by step. Each text differs from the one before, if only by a
        // trailing space, so seven signals are expected. Only the final state of the file is
        // checked: KB counts as 1000 bytes, so 5000 KB is stored as 5,000,000.
        for (const char* typed : {"5", "50", "500", "5000", "5000 ", "5000 K", "5000 KB"})
            model.setTargetSizeInput(QString::fromUtf8(typed));
        QCOMPARE(spy.count(), 7);
        QCOMPARE(model.targetSizeInput(), QStringLiteral("5000 KB"));
        QCOMPARE(model.targetSizeProblem(), QString());
        QCOMPARE(storedObject(), (QJsonObject{{"fitUnder", true}, {"targetSize", 5'000'000}}));
        QCOMPARE(quillmote::BatchSettings::stored().targetSize, std::optional<std::int64_t>(5'000'000));
        model.setTargetSizeInput(QStringLiteral("5000 KBB"));
        QCOMPARE(model.targetSizeProblem(), QString::fromUtf8("Unknown unit “KBB”; use KB, MB or GB."));
        // The text no longer parses, so the field shows the problem while the file keeps the
        // 5,000,000 from "5000 KB".
        QCOMPARE(storedObject(), (QJsonObject{{"fitUnder", true}, {"targetSize", 5'000'000}}));
        // The window opening again shows the size in use.
        model.reload();
        // reload() writes the field anew from the stored bytes, so 5,000,000 reads "5 MB" and not
        // "5000 KB" as typed. The rejected text and its message both go.
        QCOMPARE(model.targetSizeInput(), QStringLiteral("5 MB"));
        QCOMPARE(model.targetSizeProblem(), QString());
    }

    // The file watcher's news of the field's own write leaves what the user goes on typing;
    // a size stored by someone else replaces it.
    void sizeFieldKeepsTypingAndShowsOthersSizes() {
        TestHome::writePreferences(R"({"fitUnder": true, "targetSize": 2000000})");
        SettingsModel model;
        QCOMPARE(model.targetSizeInput(), QStringLiteral("2 MB"));
        // "3 MB" is stored, and "3 MB x" after it is not a size, so the field and the file now
        // differ on purpose.
        model.setTargetSizeInput(QStringLiteral("3 MB"));
        model.setTargetSizeInput(QStringLiteral("3 MB x"));
        // Processes events for 100 ms so that the notice of the model's own write can arrive. If
        // the model took that notice for someone else's change, the field would fall back to "3
        // MB".
        QTest::qWait(100);
        QCOMPARE(model.targetSizeInput(), QStringLiteral("3 MB x"));
        // 1572864 is 1.5 × 1024 × 1024 and is shown in binary units, while 2000000 above is shown
        // as "2 MB".
        TestHome::writePreferences(R"({"fitUnder": true, "targetSize": 1572864})");
        QTRY_COMPARE(model.targetSizeInput(), QStringLiteral("1.5 MiB"));
        QCOMPARE(model.targetSizeProblem(), QString());
    }

    void invalidPresetIsNotStored() {
        SettingsModel model;
        // 4 means "Fit under" to setChoice(), but setQuality() takes presets only, so it is
        // refused here just like -1. Neither call may create the file.
        model.setQuality(4);
        model.setQuality(-1);
        QCOMPARE(model.quality(), 1);
        QVERIFY(!QFileInfo::exists(quillmote::Preferences::filePath()));
    }

    // Another process replaces the file (a new inode every time) or creates it where no
    // config folder of ours existed: each change shows.
    void externalChangesShow() {
        SettingsModel model;
        QSignalSpy quality(&model, &SettingsModel::qualityChanged);
        QSignalSpy folder(&model, &SettingsModel::folderChanged);
        TestHome::writePreferences(R"({"quality": 3})");
        // Wait for each change before writing the next. Two writes in quick succession could be
        // read as one, and the count of three signals below would not hold.
        QTRY_COMPARE(model.quality(), 3);
        TestHome::writePreferences(R"({"quality": 2, "outputName": "Reports"})");
        QTRY_COMPARE(model.quality(), 2);
        QTRY_COMPARE(model.folder(), QStringLiteral("Reports"));
        TestHome::writePreferences(R"({"quality": 0, "customDPI": 90, "outputName": "Reports"})");
        QTRY_COMPARE(model.quality(), 0);
        QTRY_COMPARE(model.dpi(), 90.0);
        // The preset goes from 1 to 3, 2 and 0, which makes three signals. The folder name changes
        // once: the last write repeats "Reports", and an unchanged value must not signal again.
        QCOMPARE(quality.count(), 3);
        QCOMPARE(folder.count(), 1);
    }

    // An edit in place, as a text editor without safe saving makes it, shows too.
    void editInPlaceShows() {
        TestHome::writePreferences(R"({"customJPEG": 40})");
        SettingsModel model;
        QCOMPARE(model.jpeg(), 40.0);
        QFile file(quillmote::Preferences::filePath());
        // Opening with Truncate empties the existing file instead of replacing it, so the model
        // may see it empty before the new contents arrive. close() flushes the buffered text, and
        // QTRY_COMPARE keeps checking until 41 shows.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(R"({"customJPEG": 41})");
        file.close();
        QTRY_COMPARE(model.jpeg(), 41.0);
    }

    // The sliders' ends, and a hand-edited file past them shown at the end it passed, as the
    // engine is given it; the file itself is left as it is.
    void customValuesKeepToTheSlidersEnds() {
        TestHome::writePreferences(R"({"quality": 3, "customDPI": 600, "customJPEG": 5})");
        SettingsModel model;
        QCOMPARE(model.minimumDPI(), 72.0);
        QCOMPARE(model.maximumDPI(), 240.0);
        QCOMPARE(model.minimumJPEG(), 30.0);
        QCOMPARE(model.maximumJPEG(), 95.0);
        // 600 is shown as 240 and 5 as 30, the same ends that Quality::settings() keeps to.
        // Reading must not write the corrected numbers back, which the last comparison checks.
        QCOMPARE(model.dpi(), 240.0);
        QCOMPARE(model.jpeg(), 30.0);
        QCOMPARE(model.resolutionLabel(), QStringLiteral("Resolution (240 DPI)"));
        QCOMPARE(storedObject(), (QJsonObject{{"quality", 3}, {"customDPI", 600}, {"customJPEG", 5}}));
    }

    void chooseFolder() {
        SettingsModel model;
        const auto reports = home_->folder("Reports");
        model.chooseFolder(QUrl::fromLocalFile(reports));
        QCOMPARE(model.folder(), QStringLiteral("Reports"));
        QVERIFY(!model.failed());
        // QJsonObject returns its keys sorted, so this order does not depend on which was written
        // first. Choosing a folder stores both keys and nothing else.
        QCOMPARE(storedObject().keys(), (QStringList{"outputBookmark", "outputName"}));
    }

    // Each switch is off until the user turns it on; each turn stores its key alone, and a
    // change made elsewhere shows.
    void switches_data() {
        QTest::addColumn<QString>("key");
        // The string serves both as the preference key and as the name of the model's property, so
        // the two must stay spelled alike. A new switch needs only another row.
        QTest::newRow("keep text and links") << QStringLiteral("keepText");
        QTest::newRow("pictures only where smaller") << QStringLiteral("mixedPages");
    }
    void switches() {
        QFETCH(QString, key);
        SettingsModel model;
        const auto property = model.metaObject()->property(model.metaObject()->indexOfProperty(key.toUtf8()));
        QVERIFY(!property.read(&model).toBool());
        // The spy listens to the notify signal declared for the property, which lets one test body
        // serve each switch without naming its signal.
        QSignalSpy changed(&model, property.notifySignal());
        QVERIFY(property.write(&model, true));
        QVERIFY(property.read(&model).toBool());
        QCOMPARE(storedObject(), (QJsonObject{{key, true}}));
        QVERIFY(quillmote::Preferences::boolean(key).value_or(false));
        QVERIFY(property.write(&model, false));
        // Turning a switch off stores false instead of removing the key.
        QCOMPARE(storedObject(), (QJsonObject{{key, false}}));
        // Counted before the file is written from outside, because that change brings a signal of
        // its own.
        QCOMPARE(changed.count(), 2);
        TestHome::writePreferences(QStringLiteral(R"({"%1": true, "quality": 0})").arg(key).toUtf8());
        QTRY_VERIFY(property.read(&model).toBool());
        // A plain QCOMPARE is enough after the wait: once the switch shows the new file, the
        // preset from the same file must show too.
        QCOMPARE(model.quality(), 0);
    }

    void choosingWhatCannotBeSavedRaisesTheAlert_data() {
        QTest::addColumn<QUrl>("url");
        // The two rows fail for different reasons: a local path that does not exist, and a URL
        // that names no local file.
        QTest::newRow("gone") << QUrl::fromLocalFile("/nonexistent/Reports");
        QTest::newRow("not local") << QUrl("https://example.org/Reports");
    }
    void choosingWhatCannotBeSavedRaisesTheAlert() {
        QFETCH(QUrl, url);
        SettingsModel model;
        // A good folder is saved first, so that the test can show a failed choice leaves both the
        // folder name and the stored contents untouched. The spy is created afterwards and counts
        // only the failure.
        model.chooseFolder(QUrl::fromLocalFile(home_->folder("Reports")));
        const auto before = TestHome::preferences();
        QSignalSpy failed(&model, &SettingsModel::failedChanged);
        model.chooseFolder(url);
        QVERIFY(model.failed());
        QCOMPARE(failed.count(), 1);
        QCOMPARE(model.folder(), QStringLiteral("Reports"));
        QCOMPARE(TestHome::preferences(), before);
        // Clearing the flag is a separate call, as when the alert is dismissed.
        model.setFailed(false);
        QVERIFY(!model.failed());
    }
};

// The waits above process events and so need an application object; a QCoreApplication is enough,
// as the model is tested without its window.
QTEST_GUILESS_MAIN(SettingsModelTest)
#include "tst_settings_model.moc"
