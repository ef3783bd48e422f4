#include "compressor/engine/ObjectText.h"

#include "compressor/engine/MuPDF.h"
#include "compressor/engine/PDFSyntax.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace quillmote::Compressor {

namespace {

// Far deeper than any file's own structure; the walk recurses once per level.
constexpr int maxDepth = 512;

enum class Kind { Null, Boolean, Integer, Real, String, Name, Array, Dictionary, Reference };

// One object as MuPDF holds it, read in one go so that nothing with a destructor is made
// while MuPDF may throw.
struct Node {
    Kind kind = Kind::Null;
    std::int64_t integer = 0;  // also the boolean, and the number a reference leads to
    float real = 0;
    const char* text = nullptr;  // a name's or a string's bytes, owned by the object
    std::size_t textLength = 0;
    int length = 0;  // an array's items, a dictionary's entries
};

Node readNode(fz_context* ctx, pdf_obj* object) {
    Node node;
    const auto error = mupdf::attempt(ctx, [&] {
        // Asked first: every other question about a reference would follow it.
        if (pdf_is_indirect(ctx, object)) {
            node.kind = Kind::Reference;
            node.integer = pdf_to_num(ctx, object);
        } else if (pdf_is_bool(ctx, object)) {
            node.kind = Kind::Boolean;
            node.integer = pdf_to_bool(ctx, object);
        } else if (pdf_is_int(ctx, object)) {
            node.kind = Kind::Integer;
            node.integer = pdf_to_int64(ctx, object);
        } else if (pdf_is_real(ctx, object)) {
            node.kind = Kind::Real;
            node.real = pdf_to_real(ctx, object);
        } else if (pdf_is_string(ctx, object)) {
            node.kind = Kind::String;
            node.text = pdf_to_str_buf(ctx, object);
            node.textLength = pdf_to_str_len(ctx, object);
        } else if (pdf_is_name(ctx, object)) {
            node.kind = Kind::Name;
            node.text = pdf_to_name(ctx, object);
            node.textLength = std::strlen(node.text);
        } else if (pdf_is_array(ctx, object)) {
            node.kind = Kind::Array;
            node.length = pdf_array_len(ctx, object);
        } else if (pdf_is_dict(ctx, object)) {
            node.kind = Kind::Dictionary;
            node.length = pdf_dict_len(ctx, object);
        }
    });
    if (error)
        throw mupdf::failureOf(*error, QStringLiteral("reading an object"));
    return node;
}

struct Entry {
    pdf_obj* key = nullptr;
    pdf_obj* value = nullptr;
};

// The items of an array (as values) or the entries of a dictionary.
std::vector<Entry> readChildren(fz_context* ctx, pdf_obj* object, const Node& node) {
    std::vector<Entry> children(static_cast<std::size_t>(std::max(node.length, 0)));
    const auto error = mupdf::attempt(ctx, [&] {
        for (std::size_t i = 0; i < children.size(); ++i) {
            const int index = static_cast<int>(i);
            if (node.kind == Kind::Array) {
                children[i].value = pdf_array_get(ctx, object, index);
            } else {
                children[i].key = pdf_dict_get_key(ctx, object, index);
                children[i].value = pdf_dict_get_val(ctx, object, index);
            }
        }
    });
    if (error)
        throw mupdf::failureOf(*error, QStringLiteral("reading an object"));
    return children;
}

bool isDelimiter(char c) {
    return std::strchr("()<>[]{}/%", c) != nullptr;
}

bool isRegular(char c) {
    return c != '\0' && !isDelimiter(c) && !std::strchr(" \t\r\n\f", c);
}

class Spelling {
public:
    Spelling(QByteArray& out, fz_context* ctx, const Renumber& renumber)
        : out_(out), ctx_(ctx), renumber_(renumber) {}

    void object(pdf_obj* object, int depth, bool asStreamDictionary) {
        if (depth > maxDepth)
            throw Failure{Failure::Kind::Damaged,
                          QStringLiteral("an object is nested more than %1 levels deep").arg(maxDepth)};
        const Node node = readNode(ctx_, object);
        switch (node.kind) {
            case Kind::Null:
                token("null");
                break;
            case Kind::Boolean:
                token(node.integer ? "true" : "false");
                break;
            case Kind::Integer:
                token(QByteArray::number(static_cast<qlonglong>(node.integer)));
                break;
            case Kind::Real:
                real(node.real);
                break;
            case Kind::String:
                string(QByteArray::fromRawData(node.text, static_cast<qsizetype>(node.textLength)));
                break;
            case Kind::Name:
                name(node.text, node.textLength);
                break;
            case Kind::Reference:
                reference(static_cast<int>(node.integer));
                break;
            case Kind::Array:
                out_ += '[';
                for (const Entry& item : readChildren(ctx_, object, node))
                    this->object(item.value, depth + 1, false);
                out_ += ']';
                break;
            case Kind::Dictionary:
                dictionary(object, node, depth, asStreamDictionary);
                break;
        }
    }

private:
    void dictionary(pdf_obj* object, const Node& node, int depth, bool asStreamDictionary) {
        out_ += "<<";
        for (const Entry& entry : readChildren(ctx_, object, node)) {
            const Node key = readNode(ctx_, entry.key);
            if (key.kind != Kind::Name)
                continue;
            if (asStreamDictionary && std::strcmp(key.text, "Length") == 0)
                continue;
            name(key.text, key.textLength);
            this->object(entry.value, depth + 1, false);
        }
        out_ += ">>";
    }

    // Separated from what comes before only where a reader would otherwise join the two (a
    // slash at the end is an empty name).
    void token(const QByteArray& text) {
        const bool joins = !out_.isEmpty() && (isRegular(out_.back()) || out_.back() == '/');
        if (joins && !text.isEmpty() && isRegular(text.front()))
            out_ += ' ';
        out_ += text;
    }

    void reference(int oldNumber) {
        const int number = renumber_(oldNumber);
        token(number > 0 ? pdf::reference(number) : QByteArray("null"));
    }

    // Single precision is what MuPDF kept of the number. A whole number that large needs
    // its point, or a reader takes it for an integer past every integer's range.
    void real(float value) {
        QByteArray text = std::isfinite(value) ? pdf::points(value) : QByteArray("0");
        if (!text.contains('.') && std::fabs(value) >= 2147483647.0f)
            text += ".0";
        token(text);
    }

    void name(const char* text, std::size_t length) {
        out_ += '/';
        for (std::size_t i = 0; i < length; ++i) {
            const auto byte = static_cast<unsigned char>(text[i]);
            if (byte < 0x21 || byte > 0x7E || byte == '#' || isDelimiter(static_cast<char>(byte))) {
                static const char hex[] = "0123456789ABCDEF";
                out_ += '#';
                out_ += hex[byte >> 4];
                out_ += hex[byte & 0xF];
            } else {
                out_ += static_cast<char>(byte);
            }
        }
    }

    // Literal, with only what a reader would misread escaped: the parentheses, the
    // backslash, and a carriage return (which a reader turns into a line feed). The
    // bytes are deflated with the rest, so binary ones cost nothing in the file.
    void string(const QByteArray& bytes) {
        out_ += '(';
        for (const char c : bytes) {
            if (c == '(' || c == ')' || c == '\\') {
                out_ += '\\';
                out_ += c;
            } else if (c == '\r') {
                out_ += "\\r";
            } else {
                out_ += c;
            }
        }
        out_ += ')';
    }

    QByteArray& out_;
    fz_context* ctx_;
    const Renumber& renumber_;
};

}  // namespace

void appendObject(QByteArray& out, fz_context* ctx, pdf_obj* object, const Renumber& renumber,
                  bool asStreamDictionary) {
    Spelling(out, ctx, renumber).object(object, 0, asStreamDictionary);
}

}  // namespace quillmote::Compressor
