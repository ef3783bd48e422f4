#pragma once

// How the values of the copy's objects are spelled in PDF.

#include <QByteArray>
#include <QString>

namespace quillmote::Compressor::pdf {

// A number of points in its shortest fixed-point form at single precision (595.28, not
// 595.280029296875); PDF has no exponent syntax.
QByteArray points(double value);

// "12 0 R"
QByteArray reference(int object);

// A text string: literal when it is printable ASCII, otherwise UTF-16BE with its byte
// order mark (which also carries characters outside the BMP, as surrogate pairs).
QByteArray textString(const QString& text);

// A literal string of these bytes as they are, escaped where PDF needs it.
QByteArray byteString(const QByteArray& bytes);

// A stream object's body: `data` after its dictionary of `entries` (which may be empty) and
// its /Length, without the "endobj".
QByteArray stream(const QByteArray& entries, const QByteArray& data);

}  // namespace quillmote::Compressor::pdf
