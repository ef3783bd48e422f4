// The German translation as the programs install it: the texts' functions, the window's
// title and a view's words come out in German, with German numbers and plural forms.

#include "settings/TargetSize.h"
#include "texts/BatchStatusTexts.h"
#include "texts/ByteCount.h"
#include "texts/FitTexts.h"
#include "texts/ProblemTexts.h"
#include "texts/RecoveryButton.h"
#include "texts/SaveFailureTexts.h"
#include "texts/SizesTexts.h"
#include "texts/Translations.h"
#include "window/rules/WindowTitle.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTest>

using namespace quillmote;

// initTestCase() runs once before the other slots, and all of them depend on it. The default
// locale and the installed translation hold for the whole process, so a check that expects English
// words cannot stand beside these.
class German : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Set explicitly, so that the result does not depend on the language of the machine, and
        // before installTranslations(), so that German is already the default when that runs.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        texts::installTranslations(*QCoreApplication::instance());
    }

    void byteCounts() {
        // Zero is written as a word, one takes the singular and 999 the plural. From there on the
        // units are decimal: 1,234,567,890 bytes are 1.2345… GB, shown with two decimals and a
        // comma, while 2 MB drops its empty decimal.
        QCOMPARE(texts::byteCount(0), QStringLiteral("Null kB"));
        QCOMPARE(texts::byteCount(1), QStringLiteral("1 Byte"));
        QCOMPARE(texts::byteCount(999), QStringLiteral("999 Bytes"));
        QCOMPARE(texts::byteCount(300'000), QStringLiteral("300 kB"));
        QCOMPARE(texts::byteCount(1'800'000), QStringLiteral("1,8 MB"));
        QCOMPARE(texts::byteCount(2'000'000), QStringLiteral("2 MB"));
        QCOMPARE(texts::byteCount(1'234'567'890), QStringLiteral("1,23 GB"));
    }

    void problems() {
        const Problem notPDF = Problem::notPDF();
        QCOMPARE(texts::problemTitle(notPDF), QStringLiteral("Keine PDF-Datei"));
        QCOMPARE(texts::problemAdvice(notPDF), QStringLiteral("Wählen Sie ein PDF-Dokument"));
        const Problem smaller = Problem::originalSmaller({2'000'000, 2'100'000});
        QCOMPARE(texts::problemAdvice(smaller),
                 QString::fromUtf8("2 MB \u2192 2,1 MB \u00b7 Kopie verworfen"));
        // The spoken form has no arrow or dot to read out. It puts the verdict first, then the
        // copy's size, then the original's, the reverse of the order on screen.
        QCOMPARE(texts::spokenAdvice(smaller), QStringLiteral("Kopie verworfen. 2,1 MB, Original 2 MB"));
        QCOMPARE(texts::problemAnnouncement(Problem::diskFull(), QStringLiteral("a.pdf")),
                 QStringLiteral("Datenträger voll, a.pdf. Geben Sie Speicherplatz frei, um fortzufahren"));
    }

    // A size as German writes it, with a decimal comma, in the words of a fitted copy and of
    // the size field.
    void fit() {
        QCOMPARE(texts::fitUnderName(2'500'000), QStringLiteral("Höchstens 2,5 MB"));
        QCOMPARE(texts::madeAtSummary(110, 0.6), QStringLiteral("Mit 110 dpi und 60% Qualität erstellt"));
        QCOMPARE(texts::notFittedSummary(2'000'000, 2'600'000),
                 QStringLiteral("Nicht unter 2 MB möglich: Die kleinste lesbare Kopie hat 2,6 MB"));
        // Reads back what fitUnderName() writes: the comma is the decimal sign and MB means
        // 1,000,000 bytes, so 2,5 MB gives exactly 2,500,000.
        QCOMPARE(parseTargetSize(u"2,5 MB"), ParsedTargetSize(std::int64_t{2'500'000}));
        // The unknown unit appears in the message just as it was typed.
        QCOMPARE(targetSizeErrorText({TargetSizeError::Kind::UnknownUnit, QStringLiteral("MBB")}),
                 QString::fromUtf8("Unbekannte Einheit „MBB“; verwenden Sie kB, MB oder GB."));
        // Kilobytes as the window's byte counts write them, and read back so.
        QCOMPARE(texts::notFittedSummary(800'000, 850'000),
                 QStringLiteral("Nicht unter 800 kB möglich: Die kleinste lesbare Kopie hat 850 kB"));
        QCOMPARE(parseTargetSize(u"800 kB"), ParsedTargetSize(std::int64_t{800'000}));
    }

    void progress() {
        // The index counts from zero, the text from one.
        QCOMPARE(texts::fileNumber(0, 3), QStringLiteral("Datei 1 von 3"));
        QCOMPARE(texts::progressLabel(Phase::checking(), QStringLiteral("a.pdf")),
                 QStringLiteral("a.pdf wird geprüft"));
        QCOMPARE(texts::pagesText(Phase::compressing(2, 7)), QStringLiteral("2 / 7 Seiten"));
        // The same 2 of 7 pages as above, but with the third argument set the page count gives way
        // to the search for a size.
        QCOMPARE(texts::pagesText(Phase::compressing(2, 7, true)),
                 QString::fromUtf8("Größe wird ermittelt \u2026"));
        QCOMPARE(texts::recoveryTitle(texts::RecoveryButton::ReplacePDF),
                 QStringLiteral("PDF-Datei ersetzen …"));
    }

    void saveFailure() {
        // German quotation marks open low (U+201E) and close with U+201C, the character that opens
        // a quotation in English.
        QCOMPARE(
            texts::saveFailureMessage({QStringLiteral("a.pdf"), QStringLiteral("Downloads"), {}}),
            QString::fromUtf8("\u201ea.pdf\u201c konnte nicht in \u201eDownloads\u201c gespeichert werden. "
                              "Wählen Sie in den Einstellungen einen anderen Ordner und versuchen Sie es "
                              "dann erneut."));
    }

    void windowTitles() {
        QCOMPARE(windowTitle(Phase::compressing(0, 1), 0, std::nullopt), QStringLiteral("Wird komprimiert"));
        // One and twelve finished files need different noun forms, so the pair shows that the
        // translation's plural forms are loaded.
        QCOMPARE(windowTitle(Phase::finished(), 1, std::nullopt), QStringLiteral("1 PDF-Datei fertig"));
        QCOMPARE(windowTitle(Phase::finished(), 12, std::nullopt), QStringLiteral("12 PDF-Dateien fertig"));
    }

    // qsTr() in DropZone.qml looks its words up in the context of the file's name.
    void dropZone() {
        // The source text is the lookup key and must match to the character, the single-character
        // ellipsis included. A failed lookup returns the English text, which makes the comparison
        // fail.
        QCOMPARE(QCoreApplication::translate("DropZone", "Choose PDFs\u2026"),
                 QStringLiteral("PDF-Dateien auswählen …"));
        QCOMPARE(QCoreApplication::translate("Footer", "Cancel"), QStringLiteral("Abbrechen"));
    }
};

// Creates a QCoreApplication before the tests run, which initTestCase() needs for instance(). No
// window system is needed.
QTEST_GUILESS_MAIN(German)
#include "tst_german.moc"
