#include "core/Password.h"

#include <string.h>

namespace quillmote {

Password Password::fromUtf8(QByteArray utf8) {
    Password password;
    // Built in place: a Secret moved would wipe the bytes it shares with its copy.
    password.secret_ = std::make_shared<const Secret>(std::move(utf8));
    return password;
}

Password Password::fromText(const QString& text) {
    return fromUtf8(text.toUtf8());
}

const QByteArray& Password::utf8() const {
    static const QByteArray none;
    return secret_ ? secret_->utf8 : none;
}

Password::Secret::~Secret() {
    wipe(utf8);
}

void wipe(QByteArray& bytes) {
    // Bytes that are not on the heap (a literal's) are no secret of anyone's, and read-only;
    // shared ones are still another holder's, who wipes them when done with them.
    if (!bytes.isEmpty() && bytes.data_ptr().isMutable() && bytes.isDetached())
        explicit_bzero(bytes.data(), static_cast<std::size_t>(bytes.size()));
    bytes.clear();
}

}  // namespace quillmote
