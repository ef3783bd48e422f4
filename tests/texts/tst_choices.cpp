// Which recovery button a problem offers, and which footer row a phase shows.

#include "texts/FooterRow.h"
#include "texts/RecoveryButton.h"

#include <QTest>

using namespace quillmote;

// QTest::addColumn and QFETCH carry values through QMetaType, so each of these types must be known
// to it before it can be a column.
Q_DECLARE_METATYPE(quillmote::Problem)
Q_DECLARE_METATYPE(quillmote::Phase)
Q_DECLARE_METATYPE(quillmote::texts::RecoveryButton)

namespace {

using S = Quality::Settings;
// Resolution in dpi first, then JPEG quality. recoveryButton() measures the settings used against
// these two numbers.
const S lowSize{96, 0.55};
const S balanced{144, 0.75};
const S high{200, 0.88};
// Below lowSize in resolution (72 against 96) but above it in quality (0.9 against 0.55), so it
// shows which of the two numbers a problem looks at.
const S custom72at90{72, 0.9};

}  // namespace

class Choices : public QObject {
    Q_OBJECT

private slots:
    void recoveryButton_data() {
        QTest::addColumn<Problem>("problem");
        QTest::addColumn<S>("used");
        QTest::addColumn<texts::RecoveryButton>("button");
        using B = texts::RecoveryButton;
        // For these four problems the settings must not matter, so each runs at a preset above
        // lowSize and at lowSize itself.
        for (const auto& [name, settings] :
             {std::pair{"balanced", balanced}, std::pair{"lowSize", lowSize}}) {
            QTest::addRow("locked at %s", name) << Problem::locked() << settings << B::ReplacePDF;
            QTest::addRow("notPDF at %s", name) << Problem::notPDF() << settings << B::ReplacePDF;
            QTest::addRow("unreadable at %s", name) << Problem::unreadable() << settings << B::ReplacePDF;
            QTest::addRow("diskFull at %s", name) << Problem::diskFull() << settings << B::Retry;
        }
        QTest::newRow("pageTooLarge at balanced") << Problem::pageTooLarge() << balanced << B::TryLowSize;
        QTest::newRow("pageTooLarge at high") << Problem::pageTooLarge() << high << B::TryLowSize;
        QTest::newRow("pageTooLarge at lowSize") << Problem::pageTooLarge() << lowSize << B::ReplacePDF;
        // Only resolution decides here: 72 dpi is already below 96, so lowSize would make the page
        // larger, however high the quality used.
        QTest::newRow("pageTooLarge ignores JPEG quality")
            << Problem::pageTooLarge() << custom72at90 << B::ReplacePDF;
        // The edge from the other side: 97 is just above 96, so lowSize is offered although its
        // quality, 0.55, is higher than the 0.1 used.
        QTest::newRow("pageTooLarge at 97 dpi") << Problem::pageTooLarge() << S{97, 0.1} << B::TryLowSize;
        // The second argument is the resolution at which the page would fit. At 103 or exactly 96
        // a copy at 96 dpi fits; at 58 it would still be too large, so only another PDF helps.
        QTest::newRow("pageTooLarge that fits at lowSize")
            << Problem::pageTooLarge({}, 103) << balanced << B::TryLowSize;
        QTest::newRow("pageTooLarge that fits at exactly lowSize")
            << Problem::pageTooLarge({}, 96) << balanced << B::TryLowSize;
        QTest::newRow("pageTooLarge even at lowSize")
            << Problem::pageTooLarge({}, 58) << balanced << B::ReplacePDF;
        const Problem smaller = Problem::originalSmaller({100, 120});
        QTest::newRow("originalSmaller at balanced") << smaller << balanced << B::TryLowSize;
        // Unlike a page that is too large, a copy that came out too big can also shrink through
        // quality: going from 0.9 to 0.55 may help even though 72 dpi is below 96.
        QTest::newRow("originalSmaller counts JPEG quality") << smaller << custom72at90 << B::TryLowSize;
        QTest::newRow("originalSmaller at lowSize") << smaller << lowSize << B::ReplacePDF;
        // Both numbers are below lowSize, so switching to it could not make the copy smaller.
        QTest::newRow("originalSmaller below lowSize") << smaller << S{72, 0.5} << B::ReplacePDF;
    }
    void recoveryButton() {
        QFETCH(Problem, problem);
        QFETCH(S, used);
        QFETCH(texts::RecoveryButton, button);
        QCOMPARE(texts::recoveryButton(problem, used, lowSize), button);
    }

    // Leaves out the last argument, so the default is what gets tested. The first check fails if
    // the default's resolution is below the preset's, the second if it has risen to the 144 dpi of
    // balanced.
    void lowSizeIsTheStoredPreset() {
        QCOMPARE(texts::recoveryButton(Problem::pageTooLarge(), Quality(Quality::lowSize).settings()),
                 texts::RecoveryButton::ReplacePDF);
        QVERIFY(texts::lowSizeCanHelp(Problem::pageTooLarge(), balanced));
    }

    void recoveryTitles() {
        QCOMPARE(texts::recoveryTitle(texts::RecoveryButton::ReplacePDF),
                 QString::fromUtf8("Replace PDF\u2026"));
        QCOMPARE(texts::recoveryTitle(texts::RecoveryButton::Retry), QStringLiteral("Retry"));
        QCOMPARE(texts::recoveryTitle(texts::RecoveryButton::TryLowSize), QStringLiteral("Try Low Size"));
    }

    void footerRow_data() {
        QTest::addColumn<Phase>("phase");
        QTest::addColumn<bool>("hasNextFile");
        QTest::addColumn<texts::FooterRow>("row");
        using R = texts::FooterRow;
        QTest::newRow("checking") << Phase::checking() << true << R::Running;
        QTest::newRow("compressing last file") << Phase::compressing(1, 3) << false << R::Running;
        QTest::newRow("problem, next file")
            << Phase::problem(Problem::locked()) << true << R::ProblemWithNext;
        QTest::newRow("problem, last file") << Phase::problem(Problem::locked()) << false << R::ProblemLast;
        QTest::newRow("originalSmaller, next file")
            << Phase::problem(Problem::originalSmaller({1, 2})) << true << R::ProblemWithNext;
        // The exception among the problems: a full disk gets the row of the last file even though
        // another file follows. The other problems with a next file get ProblemWithNext.
        QTest::newRow("diskFull, next file") << Phase::problem(Problem::diskFull()) << true << R::ProblemLast;
        QTest::newRow("diskFull, last file")
            << Phase::problem(Problem::diskFull()) << false << R::ProblemLast;
        QTest::newRow("finished") << Phase::finished() << false << R::Ended;
        QTest::newRow("idle") << Phase::idle() << false << R::Ended;
    }
    void footerRow() {
        QFETCH(Phase, phase);
        QFETCH(bool, hasNextFile);
        QFETCH(texts::FooterRow, row);
        QCOMPARE(texts::footerRow(phase, hasNextFile), row);
    }

    void endButtonTitleSaysWhetherCopiesStay() {
        QCOMPARE(texts::endButtonTitle(false), QStringLiteral("Done"));
        QCOMPARE(texts::endButtonTitle(true), QStringLiteral("Keep Results"));
    }
};

QTEST_GUILESS_MAIN(Choices)
#include "tst_choices.moc"
