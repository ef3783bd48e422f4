#pragma once

// A password the user gave for a source that needs one, held only for the run that opens it.
// It is no text: nothing prints, compares by text or stores it, and there is no QDebug
// operator for it, so that no log line or error can carry it by accident.

#include <QByteArray>
#include <QString>

#include <memory>

namespace quillmote {

class Password {
public:
    Password() = default;
    // Takes the bytes over; any other copy of them is the caller's to wipe.
    static Password fromUtf8(QByteArray utf8);
    static Password fromText(const QString& text);

    bool isEmpty() const { return !secret_ || secret_->utf8.isEmpty(); }
    // The bytes, for the engine's socket and MuPDF alone.
    const QByteArray& utf8() const;

    friend bool operator==(const Password& a, const Password& b) { return a.utf8() == b.utf8(); }

private:
    // Copies of a password share one buffer, zeroed when the last of them goes.
    struct Secret {
        QByteArray utf8;
        ~Secret();
    };
    std::shared_ptr<const Secret> secret_;
};

// Zeroes the bytes where they lie when `bytes` alone holds them (a holder that shares them
// wipes them when it is done), and empties `bytes`. Only what is held in such arrays is
// wiped: copies made elsewhere (a text field's own, the socket's buffers in the kernel) are
// beyond it.
void wipe(QByteArray& bytes);

}  // namespace quillmote
