// The model of the password field, following a real batch over the scripted engine: offered
// at a file that needs a password, asking once opened, checking and accepted while the file
// is tried with it, asking again when it was wrong, and gone once the file is done.

#include "tests/support/StatusBatch.h"
#include "window/status/PasswordEntryModel.h"

#include <QTest>

using namespace quillmote;
using State = PasswordEntryModel::State;
using Kind = Compressor::Failure::Kind;

namespace {

FileScript failure(Kind kind) {
    return {.end = FileScript::End::Failure, .failure = {kind, QStringLiteral("scripted")}};
}

}  // namespace

class PasswordEntry : public QObject {
    Q_OBJECT

private slots:
    void statesAlongAFileThatNeedsAPassword() {
        StatusBatch b;
        b.engine.scriptFor = {};
        b.engine.scripts = {failure(Kind::Locked), failure(Kind::WrongPassword), {}};
        PasswordEntryModel entry;
        entry.setBatch(b.batch.get());
        QList<State> seen;
        connect(&entry, &PasswordEntryModel::changed, this, [&] {
            if (seen.isEmpty() || seen.last() != entry.state())
                seen << entry.state();
        });
        QCOMPARE(entry.state(), State::None);

        b.run({"locked.pdf"});
        QCOMPARE(entry.state(), State::Offered);
        QVERIFY(!entry.asking());
        QCOMPARE(entry.fieldName(), "Password for locked.pdf");
        entry.submit(QStringLiteral("ignored until asked"));
        QCOMPARE(b.engine.calls.size(), 1u);

        entry.ask();
        QCOMPARE(entry.state(), State::Asking);
        entry.cancel();
        QCOMPARE(entry.state(), State::Offered);
        entry.ask();
        entry.submit({});
        QCOMPARE(entry.state(), State::Asking);

        seen.clear();
        entry.submit(QStringLiteral("first"));
        b.settle();
        QCOMPARE(seen, (QList<State>{State::Checking, State::Wrong}));
        QVERIFY(entry.asking());
        QCOMPARE(b.engine.calls[1]->password, Password::fromText(QStringLiteral("first")));
        // The view made anew for the problem asks as well.
        {
            PasswordEntryModel fresh;
            fresh.setBatch(b.batch.get());
            QCOMPARE(fresh.state(), State::Wrong);
            fresh.cancel();
            QCOMPARE(fresh.state(), State::Offered);
        }

        seen.clear();
        entry.submit(QStringLiteral("second"));
        b.settle();
        QCOMPARE(seen, (QList<State>{State::Checking, State::Accepted, State::None}));
        QVERIFY(b.batch->phase().isFinished());
        QVERIFY(b.batch->results().value(0).unlocked);
    }

    // A problem a password cannot solve offers none.
    void noFieldForOtherProblems() {
        StatusBatch b;
        PasswordEntryModel entry;
        entry.setBatch(b.batch.get());
        b.run({"huge.pdf"});
        QVERIFY(b.batch->phase().isProblem());
        QCOMPARE(entry.state(), State::None);
        entry.ask();
        QCOMPARE(entry.state(), State::None);
    }
};

QTEST_GUILESS_MAIN(PasswordEntry)
#include "tst_password_entry.moc"
