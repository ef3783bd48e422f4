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

    QByteArray deflated(const QByteArray& bytes) {
        deflateReset(&stream_);
        const auto size = static_cast<uLong>(bytes.size());
        QByteArray out(static_cast<qsizetype>(deflateBound(&stream_, size)), Qt::Uninitialized);
        stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
        stream_.avail_in = static_cast<uInt>(size);
        stream_.next_out = reinterpret_cast<Bytef*>(out.data());
        stream_.avail_out = static_cast<uInt>(out.size());
        // Output of the bound's size takes the whole stream in one call.
        if (const int status = deflate(&stream_, Z_FINISH); status != Z_STREAM_END)
            throw Failure{
                Failure::Kind::Internal,
                QStringLiteral("zlib stopped compressing a stream: %1").arg(QLatin1String(zError(status)))};
        out.truncate(static_cast<qsizetype>(stream_.total_out));
        return out;
    }

private:
    z_stream stream_{};
};

}  // namespace

QByteArray deflated(const QByteArray& bytes) {
    thread_local Deflater deflater;
    return deflater.deflated(bytes);
}

}  // namespace quillmote::Compressor
