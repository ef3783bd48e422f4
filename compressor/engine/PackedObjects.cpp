/*
 * Gathers objects as a header of number and offset pairs and, apart from it, their bodies, which
 * takeStream joins and deflates.
 */
#include "compressor/engine/PackedObjects.h"

#include "compressor/engine/Deflate.h"
#include "compressor/engine/PDFSyntax.h"

namespace quillmote::Compressor {

void PackedObjects::add(int number, const QByteArray& body) {
    // Must precede the append, as the offset is the bodies' size so far: after a 10-byte body and
    // its newline, 11.
    offsets_ += QByteArray::number(number) + ' ' + QByteArray::number(bodies_.size()) + ' ';
    bodies_ += body + '\n';
    numbers_.push_back(number);
}

QByteArray PackedObjects::takeStream(std::vector<Place>& places) {
    places.clear();
    for (std::size_t i = 0; i < numbers_.size(); ++i)
        places.push_back({numbers_[i], static_cast<int>(i)});
    // /First is the header's length before deflating, so it is taken before the clearing below.
    const QByteArray body =
        pdf::stream("/Type /ObjStm /N " + QByteArray::number(numbers_.size()) + " /First " +
                        QByteArray::number(offsets_.size()) + " /Filter /FlateDecode",
                    deflated(offsets_ + bodies_));
    numbers_.clear();
    offsets_.clear();
    bodies_.clear();
    return body;
}

}  // namespace quillmote::Compressor
