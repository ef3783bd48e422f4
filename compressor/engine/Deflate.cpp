#include "compressor/engine/Deflate.h"

#include "compressor/Compressor.h"

#include <QString>

#include <zlib.h>

namespace quillmote::Compressor {

namespace {

// One zlib compressor at zlib's default level, reset for each stream: the same bytes as a
// compressor made afresh, without fetching and clearing its quarter of a megabyte again
// for every page's text.
class Deflater {
public:
    Deflater() {
        if (const int status = deflateInit(&stream_, Z_DEFAULT_COMPRESSION); status != Z_OK)
            throw Failure{
                status == Z_MEM_ERROR ? Failure::Kind::OutOfMemory : Failure::Kind::Internal,
                QStringLiteral("zlib cannot start a compressor: %1").arg(QLatin1String(zError(status)))};
    }
    ~Deflater() { deflateEnd(&stream_); }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    QByteArray deflated(std::initializer_list<QByteArrayView> pieces) {
        deflateReset(&stream_);
        uLong size = 0;
        for (const QByteArrayView piece : pieces)
            size += static_cast<uLong>(piece.size());
        QByteArray out(static_cast<qsizetype>(deflateBound(&stream_, size)), Qt::Uninitialized);
        stream_.next_out = reinterpret_cast<Bytef*>(out.data());
        stream_.avail_out = static_cast<uInt>(out.size());
        // Output of the bound's size takes each piece in one call, and the end in another.
        for (const QByteArrayView piece : pieces) {
            stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
            stream_.avail_in = static_cast<uInt>(piece.size());
            if (const int status = deflate(&stream_, Z_NO_FLUSH); status != Z_OK && status != Z_BUF_ERROR)
                throw stopped(status);
        }
        if (const int status = deflate(&stream_, Z_FINISH); status != Z_STREAM_END)
            throw stopped(status);
        out.truncate(static_cast<qsizetype>(stream_.total_out));
        return out;
    }

private:
    static Failure stopped(int status) {
        return {Failure::Kind::Internal,
                QStringLiteral("zlib stopped compressing a stream: %1").arg(QLatin1String(zError(status)))};
    }

    z_stream stream_{};
};

}  // namespace

QByteArray deflated(std::initializer_list<QByteArrayView> pieces) {
    thread_local Deflater deflater;
    return deflater.deflated(pieces);
}

QByteArray deflated(const QByteArray& bytes) {
    return deflated({QByteArrayView(bytes)});
}

}  // namespace quillmote::Compressor
