#pragma once

#include <QByteArray>

namespace quillmote::Compressor {

// `bytes` as a zlib stream, the form a PDF stream's /FlateDecode filter reads.
QByteArray deflated(const QByteArray& bytes);

}  // namespace quillmote::Compressor
