/*
 * Tries a password on a document in up to two spellings, its UTF-8 bytes first and then Latin-1
 * where that gives different bytes. Both MuPDF calls go through mupdf::attempt, whose error is
 * rethrown by way of failureOf, so a failing call is told apart from a password that doesn't
 * match.
 */
#include "compressor/engine/Unlock.h"

#include <QString>

namespace quillmote::Compressor {

namespace {

// The password in Latin-1, which older encryptions' PDFDocEncoding matches for the letters
// people type, where that differs from its UTF-8 (which AES-256 encryption keeps) and has
// all its letters; else empty.
QByteArray latin1Spelling(const Password& password) {
    QString text = QString::fromUtf8(password.utf8());
    bool differs = false;
    bool fits = true;
    for (const QChar c : text) {
        // "é" (U+00E9) differs and fits: two bytes in UTF-8, one in Latin-1. "abc" doesn't differ,
        // and "€" (U+20AC) doesn't fit.
        differs = differs || c.unicode() > 0x7F;
        fits = fits && c.unicode() <= 0xFF;
    }
    QByteArray latin1 = differs && fits ? text.toLatin1() : QByteArray();
    // toLatin1 made its own bytes, so overwriting this copy leaves the result intact.
    text.fill(QChar(0));
    return latin1;
}

bool authenticate(fz_context* ctx, fz_document* doc, const QByteArray& password) {
    int unlocked = 0;
    if (const auto error =
            mupdf::attempt(ctx, [&] { unlocked = fz_authenticate_password(ctx, doc, password.constData()); }))
        throw mupdf::failureOf(*error, QStringLiteral("cannot try the password given"));
    // MuPDF returns 0 for no match, otherwise bits for what matched.
    return unlocked != 0;
}

}  // namespace

Unlocked unlock(fz_context* ctx, fz_document* doc, const Password& password) {
    int needsPassword = 1;
    if (const auto error = mupdf::attempt(ctx, [&] { needsPassword = fz_needs_password(ctx, doc); }))
        throw mupdf::failureOf(*error, QStringLiteral("cannot tell whether the document needs a password"));
    if (!needsPassword)
        return Unlocked::WithoutPassword;
    if (password.isEmpty())
        throw Failure{Failure::Kind::Locked, QStringLiteral("the document needs a password")};
    if (authenticate(ctx, doc, password.utf8()))
        return Unlocked::WithPassword;
    QByteArray latin1 = latin1Spelling(password);
    const bool unlocked = !latin1.isEmpty() && authenticate(ctx, doc, latin1);
    // Comes before the throw below, which would skip it.
    wipe(latin1);
    if (!unlocked)
        throw Failure{Failure::Kind::WrongPassword, QStringLiteral("the password given does not open it")};
    return Unlocked::WithPassword;
}

}  // namespace quillmote::Compressor
