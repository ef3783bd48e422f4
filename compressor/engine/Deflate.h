#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <initializer_list>

namespace quillmote::Compressor {

// `bytes` as a zlib stream, the form a PDF stream's /FlateDecode filter reads.
QByteArray deflated(const QByteArray& bytes);

// `pieces` one after another as one zlib stream, the same bytes as of them joined, without
// joining them first.
QByteArray deflated(std::initializer_list<QByteArrayView> pieces);

}  // namespace quillmote::Compressor
