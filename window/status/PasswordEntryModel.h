#pragma once

// The password field of a file that needs a password: offered at such a problem, asked for
// once the user chooses to give it, asked for again when it proved wrong, and accepted once
// the file it opened is being compressed. What is typed goes to the batch and nowhere else.

#include "window/binding/BatchBinding.h"

#include <QtQml/qqmlregistration.h>
#include <QString>

namespace quillmote {

class PasswordEntryModel : public quillmote::BatchValues {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(State state READ state NOTIFY changed)
    Q_PROPERTY(bool asking READ asking NOTIFY changed)
    // The field's accessible name: "Password for {file}".
    Q_PROPERTY(QString fieldName READ fieldName NOTIFY changed)

public:
    enum class State {
        None,      // no password is wanted or being tried
        Offered,   // the file needs a password: "Enter Password…" asks for it
        Asking,    // the field is open
        Wrong,     // the password given did not open the file: the field is open again
        Checking,  // the file is being opened with the password given
        Accepted,  // the password opened the file, which is being compressed
    };
    Q_ENUM(State)

    using BatchValues::BatchValues;

    State state() const { return state_; }
    bool asking() const { return state_ == State::Asking || state_ == State::Wrong; }
    const QString& fieldName() const { return fieldName_; }

    // Opens the field, where a password is offered.
    Q_INVOKABLE void ask();
    // Closes it again, leaving the problem as it was.
    Q_INVOKABLE void cancel();
    // Tries the file with the password; an empty one is no password.
    Q_INVOKABLE void submit(const QString& password);

protected:
    void refresh() override;
    void follow(Batch& batch) override;

private:
    State state_ = State::None;
    // What the user did with the field since the batch's phase last changed: the view that
    // shows it may be made anew for a phase, this model with it, and the phase tells the rest.
    bool opened_ = false;
    bool closed_ = false;
    QString fieldName_;
};

}  // namespace quillmote
