#include "compressor/engine/ObjectStreams.h"

#include "compressor/engine/Deflate.h"

#include <algorithm>

namespace quillmote::Compressor {

void ObjectStreams::add(int number, const QByteArray& body) {
    offsets_ += QByteArray::number(number) + ' ' + QByteArray::number(bodies_.size()) + ' ';
    bodies_ += body + '\n';
    numbers_.push_back(number);
}

QByteArray ObjectStreams::takeStream(std::vector<Place>& places) {
    places.clear();
    for (std::size_t i = 0; i < numbers_.size(); ++i)
        places.push_back({numbers_[i], static_cast<int>(i)});
    const QByteArray data = deflated(offsets_ + bodies_);
    const QByteArray body = "<< /Type /ObjStm /N " + QByteArray::number(numbers_.size()) + " /First " +
                            QByteArray::number(offsets_.size()) + " /Filter /FlateDecode /Length " +
                            QByteArray::number(data.size()) + " >>\nstream\n" + data + "\nendstream";
    numbers_.clear();
    offsets_.clear();
    bodies_.clear();
    return body;
}

QByteArray crossReferenceStream(const std::vector<CrossReferenceEntry>& entries, const QByteArray& trailer) {
    std::uint64_t largest = 0;
    for (const CrossReferenceEntry& entry : entries)
        largest = std::max(largest, entry.field);
    int width = 1;
    while (width < 8 && (largest >> (8 * width)) != 0)
        ++width;
    QByteArray table;
    table.reserve(static_cast<qsizetype>(entries.size()) * (3 + width));
    for (const CrossReferenceEntry& entry : entries) {
        table += static_cast<char>(entry.type);
        for (int shift = 8 * (width - 1); shift >= 0; shift -= 8)
            table += static_cast<char>((entry.field >> shift) & 0xFF);
        table += static_cast<char>(entry.index >> 8);
        table += static_cast<char>(entry.index & 0xFF);
    }
    const QByteArray data = deflated(table);
    return "<< /Type /XRef /Size " + QByteArray::number(entries.size()) + " /W [1 " +
           QByteArray::number(width) + " 2]" + trailer + " /Filter /FlateDecode /Length " +
           QByteArray::number(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

}  // namespace quillmote::Compressor
