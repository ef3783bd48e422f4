#include "compressor/engine/OutputDocument.h"

#include "compressor/engine/Deflate.h"

#include <charconv>
#include <cstdio>

namespace quillmote::Compressor {

namespace {

constexpr int catalogObject = 1;
constexpr int pageTreeObject = 2;
// Its number is given out before the pages that use it, and it is written after them.
constexpr int textFontObject = 3;
constexpr int objectsPerPage = 3;  // page, content stream, image

// Page sizes come from single-precision coordinates; their shortest fixed-point form is
// what the source itself said (595.28, not 595.280029296875). PDF has no exponent syntax.
QByteArray points(double value) {
    char text[64];
    const auto end =
        std::to_chars(text, text + sizeof text, static_cast<float>(value), std::chars_format::fixed);
    return QByteArray(text, end.ptr - text);
}

QByteArray reference(int object) {
    return QByteArray::number(object) + " 0 R";
}

}  // namespace

OutputDocument::OutputDocument(Writer& writer, bool keepsText)
    : writer_(writer), offsets_((keepsText ? textFontObject : pageTreeObject) + 1, 0), keepsText_(keepsText) {
    // The comment line of high bytes tells transfer tools that the file is binary.
    put("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    beginObject(catalogObject);
    put("<< /Type /Catalog /Pages " + reference(pageTreeObject) + " >>\nendobj\n");
}

int OutputDocument::pageObject(int index) const {
    return (keepsText_ ? textFontObject : pageTreeObject) + 1 + objectsPerPage * index;
}

void OutputDocument::addPage(const PageImage& image, double width, double height, const PageText& text) {
    const int page = pageObject(pageCount_);
    const QByteArray w = points(width);
    const QByteArray h = points(height);
    const QByteArray words = keepsText_ ? text_.contentOf(text) : QByteArray();

    beginObject(page);
    put("<< /Type /Page /Parent " + reference(pageTreeObject) + " /MediaBox [0 0 " + w + " " + h +
        "] /Resources << /XObject << /Im0 " + reference(page + 2) + " >>" +
        (words.isEmpty()
             ? QByteArray()
             : " /Font << /" + QByteArray(TextLayer::fontName) + ' ' + reference(textFontObject) + " >>") +
        " >> /Contents " + reference(page + 1) + " >>\nendobj\n");

    const QByteArray picture = "q " + w + " 0 0 " + h + " 0 0 cm /Im0 Do Q";
    beginObject(page + 1);
    if (words.isEmpty()) {
        put("<< /Length " + QByteArray::number(picture.size()) + " >>\nstream\n" + picture +
            "\nendstream\nendobj\n");
    } else {
        const QByteArray content = deflated(picture + '\n' + words);
        put("<< /Filter /FlateDecode /Length " + QByteArray::number(content.size()) + " >>\nstream\n" +
            content + "\nendstream\nendobj\n");
    }

    beginObject(page + 2);
    put("<< /Type /XObject /Subtype /Image /Width " + QByteArray::number(image.width) + " /Height " +
        QByteArray::number(image.height) + " /ColorSpace " +
        (image.components == 1 ? QByteArray("/DeviceGray") : QByteArray("/DeviceRGB")) +
        " /BitsPerComponent 8 /Filter /DCTDecode /Length " + QByteArray::number(image.jpeg.size()) +
        " >>\nstream\n");
    put(image.jpeg.constData(), static_cast<std::size_t>(image.jpeg.size()));
    put("\nendstream\nendobj\n");
    ++pageCount_;
}

void OutputDocument::finish() {
    if (finished_)
        return;
    finished_ = true;

    QByteArray kids;
    kids.reserve(pageCount_ * 10);
    for (int i = 0; i < pageCount_; ++i)
        kids += reference(pageObject(i)) + ' ';
    beginObject(pageTreeObject);
    put("<< /Type /Pages /Kids [ " + kids + "] /Count " + QByteArray::number(pageCount_) + " >>\nendobj\n");
    if (keepsText_)
        writeFont();

    const std::uint64_t xref = offset_;
    QByteArray table = "xref\n0 " + QByteArray::number(offsets_.size()) + "\n0000000000 65535 f \n";
    table.reserve(table.size() + 20 * static_cast<qsizetype>(offsets_.size()));
    for (std::size_t i = 1; i < offsets_.size(); ++i) {
        char entry[24];
        std::snprintf(entry, sizeof entry, "%010llu 00000 n \n",
                      static_cast<unsigned long long>(offsets_[i]));
        table.append(entry, 20);
    }
    put(table);
    put("trailer\n<< /Size " + QByteArray::number(offsets_.size()) + " /Root " + reference(catalogObject) +
        " >>\nstartxref\n" + QByteArray::number(static_cast<qulonglong>(xref)) + "\n%%EOF\n");
}

void OutputDocument::writeFont() {
    beginObject(textFontObject);
    if (!text_.isUsed()) {
        // No page uses the number given out for the font.
        put("null\nendobj\n");
        return;
    }
    const int first = static_cast<int>(offsets_.size());
    const std::vector<QByteArray> objects = text_.fontObjects(first);
    put(objects.front() + "\nendobj\n");
    for (std::size_t i = 1; i < objects.size(); ++i) {
        beginObject(first + static_cast<int>(i) - 1);
        put(objects[i] + "\nendobj\n");
    }
}

void OutputDocument::beginObject(int number) {
    if (offsets_.size() < static_cast<std::size_t>(number) + 1)
        offsets_.resize(number + 1, 0);
    offsets_[number] = offset_;
    put(QByteArray::number(number) + " 0 obj\n");
}

void OutputDocument::put(const QByteArray& bytes) {
    put(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void OutputDocument::put(const void* data, std::size_t size) {
    offset_ += writer_.write(data, size);
}

}  // namespace quillmote::Compressor
