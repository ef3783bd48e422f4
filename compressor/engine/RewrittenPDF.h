#pragma once

#include "compressor/engine/MuPDF.h"
#include "core/FileHandle.h"

namespace quillmote::Compressor {

// Writes `doc`, as edited, into the empty file `target` as a document of its own: a full
// rewrite (never an incremental update, which only adds to the source's bytes) of the
// objects still reached, renumbered, identical ones merged within a time budget and packed
// into object streams, so that a document whose pages are all kept is not larger than its
// source for MuPDF's spelling of it. Where packing does not apply, MuPDF writes it, with
// streams left as compressed as they were and uncompressed ones compressed. The one place
// where a mixed copy's bytes are made. Throws Failure with MuPDF's reason, or the first
// failed write's FileError.
void writeRewrittenPDF(fz_context* ctx, pdf_document* doc, FileHandle& target);

}  // namespace quillmote::Compressor
