#pragma once

// The cross-reference stream that ends a file whose objects may sit in object streams.

#include <QByteArray>

#include <cstdint>
#include <vector>

namespace quillmote::Compressor {

struct CrossReferenceEntry {
    enum class Type : unsigned char { Free = 0, InFile = 1, InObjectStream = 2 };
    Type type = Type::Free;
    // For an object in the file its offset; for one in an object stream, that stream's number.
    std::uint64_t where = 0;
    // For an object in an object stream, its index there; 0 otherwise.
    std::uint32_t index = 0;
    friend bool operator==(const CrossReferenceEntry&, const CrossReferenceEntry&) = default;
};

// The whole stream object (without "N 0 obj" and "endobj") for `entries`, numbered from 0,
// the stream's own entry among them: fields as narrow as the largest value allows, rows
// run through PNG's Up predictor (neighbouring rows differ in few bytes) and deflated.
// `trailerEntries` (/Root, /Info, /ID as they are to be spelled) join its dictionary.
QByteArray crossReferenceStream(const std::vector<CrossReferenceEntry>& entries,
                                const QByteArray& trailerEntries);

}  // namespace quillmote::Compressor
