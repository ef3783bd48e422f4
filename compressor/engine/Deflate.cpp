#include "compressor/engine/Deflate.h"

namespace quillmote::Compressor {

QByteArray deflated(const QByteArray& bytes) {
    // qCompress puts the uncompressed length, four bytes of its own, before the zlib stream.
    return qCompress(bytes).mid(4);
}

}  // namespace quillmote::Compressor
