#pragma once

#include "compressor/engine/MuPDF.h"
#include "core/FileHandle.h"

namespace quillmote::Compressor {

// Writes `doc`, as edited, into the empty file `target` as a document of its own: a full
// rewrite (never an incremental update, which only adds to the source's bytes) of the
// objects still reached, renumbered, with streams left as compressed as they were and
// uncompressed ones compressed. The one place where a mixed copy's bytes are made. Throws
// Failure with MuPDF's reason (which holds errno's when a write fails).
void writeRewrittenPDF(fz_context* ctx, pdf_document* doc, const FileHandle& target);

}  // namespace quillmote::Compressor
