/*
 * Turns a table of object positions into a PDF cross-reference stream. One pass over the entries
 * finds how wide the fields must be, a second writes them as rows of equal length, each as its
 * difference from the row above. The deflated rows then go out under a dictionary that tells a
 * reader those widths.
 */
#include "compressor/engine/CrossReferenceStream.h"

#include "compressor/engine/Deflate.h"
#include "compressor/engine/PDFSyntax.h"

#include <algorithm>

namespace quillmote::Compressor {

namespace {

int bytesFor(std::uint64_t value) {
    int bytes = 1;
    // Stopping at 8 keeps the shift at 56 bits or less, as shifting a 64-bit value by 64 is
    // undefined. Zero still takes one byte; 255 takes one, 256 two.
    while (bytes < 8 && (value >> (8 * bytes)) != 0)
        ++bytes;
    return bytes;
}

void putField(QByteArray& row, std::uint64_t value, int width) {
    for (int shift = 8 * (width - 1); shift >= 0; shift -= 8)
        row += static_cast<char>((value >> shift) & 0xFF);
}

}  // namespace

QByteArray crossReferenceStream(const std::vector<CrossReferenceEntry>& entries,
                                const QByteArray& trailerEntries) {
    std::uint64_t widest = 0;
    std::uint32_t highestIndex = 0;
    for (const CrossReferenceEntry& entry : entries) {
        widest = std::max(widest, entry.where);
        highestIndex = std::max(highestIndex, entry.index);
    }
    const int whereWidth = bytesFor(widest);
    const int indexWidth = bytesFor(highestIndex);
    const int columns = 1 + whereWidth + indexWidth;

    QByteArray rows;
    rows.reserve(static_cast<qsizetype>(entries.size()) * (columns + 1));
    // The first row has none above it, so it is taken against zeros.
    QByteArray previous(columns, '\0');
    QByteArray row;
    for (const CrossReferenceEntry& entry : entries) {
        row.clear();
        putField(row, static_cast<std::uint64_t>(entry.type), 1);
        putField(row, entry.where, whereWidth);
        putField(row, entry.index, indexWidth);
        rows += '\2';  // PNG's Up: each byte less the one above it
        // The difference wraps within its byte and borrows nothing from its neighbour: offset 1000
        // (03 E8) below offset 900 (03 84) is written 00 64.
        for (int i = 0; i < columns; ++i)
            rows += static_cast<char>(row[i] - previous[i]);
        std::swap(previous, row);
    }
    const QByteArray size = QByteArray::number(static_cast<qulonglong>(entries.size()));
    const QByteArray dictionary =
        "/Type/XRef/Size " + size + "/Index[0 " + size + "]/W[1 " + QByteArray::number(whereWidth) + ' ' +
        QByteArray::number(indexWidth) + "]" + trailerEntries +
        "/Filter/FlateDecode/DecodeParms<</Predictor 12/Columns " + QByteArray::number(columns) + ">>";
    return pdf::stream(dictionary, deflated(rows));
}

}  // namespace quillmote::Compressor
