#pragma once

// A document written again as small as its objects allow without touching what they say:
// only the objects its trailer leads to, identical ones merged, every object that may be
// packed into deflated object streams, and a cross-reference stream in place of the table.
// MuPDF's own writer packs nothing, so a file that came with object streams (as pdfTeX
// writes them) grows when MuPDF saves it; this writes it back at or below its size.

#include "compressor/engine/Writer.h"

#include <QString>

#include <mupdf/pdf.h>

#include <chrono>
#include <cstdint>
#include <stop_token>
#include <variant>

namespace quillmote::Compressor {

struct CompactionOptions {
    // How long the search for identical objects may take. Past it the search stops where it
    // is and the file is written with the merges found so far, which are all sound.
    std::chrono::milliseconds deduplicationBudget{2000};
    // Objects packed into one object stream: enough for deflate to find what they share,
    // few enough that a reader looking up one object decodes little.
    int objectsPerStream = 100;
    friend bool operator==(const CompactionOptions&, const CompactionOptions&) = default;
};

struct Compacted {
    std::uint64_t bytes = 0;            // the file's size
    int objects = 0;                    // the document's objects written, the packing's own not counted
    int merged = 0;                     // objects left out for an identical one
    bool deduplicationComplete = true;  // false when the budget ended the search
    friend bool operator==(const Compacted&, const Compacted&) = default;
};

// The document cannot be written this way, and nothing was written.
struct NotCompacted {
    QString reason;
    friend bool operator==(const NotCompacted&, const NotCompacted&) = default;
};

using Compaction = std::variant<Compacted, NotCompacted>;

// Writes `doc` (as it is in memory: opened from a file, or edited and not saved) through
// `writer` as a complete PDF of version 1.5 or later, the trailer's /Root, /Info and /ID
// kept. Streams keep their data as it is (one without a filter is deflated where that is
// smaller, except XMP metadata, which must stay readable as it is); they stay outside object
// streams, as do the object streams themselves and the cross-reference stream. Every
// object gets a new number and generation 0, so none is left out of the packing for its
// generation. An encrypted document is NotCompacted: packing would need its encryption
// rewritten, which is never done silently.
//
// A copy made by editing the source in MuPDF is written by calling this on the edited
// document itself: MuPDF's own save before it would only spell every object once more.
//
// Time: in proportion to the objects and the streams' bytes, plus the search for identical
// objects, which its budget bounds.
//
// Memory: MuPDF keeps every object reached parsed with the document (the document's own
// objects); beside them about 40
// bytes per entry of the cross-reference, about 150 more per object while identical ones
// are searched (a digest and its table entry), one stream's data at a time (twice over
// while it is deflated, and once more for its digest when another stream has its length),
// and one object stream of at most `objectsPerStream` objects or about a megabyte of them,
// spelled and deflated.
//
// Throws Failure (Damaged when an object cannot be read or the document has no catalog,
// OutOfMemory), the writer's FileError as soon as a write fails, or Cancelled soon after
// `stop` is requested. A throw leaves an incomplete file behind, for the caller to drop.
Compaction writeWithObjectStreams(fz_context* ctx, pdf_document* doc, Writer& writer,
                                  const CompactionOptions& options = {}, std::stop_token stop = {});

}  // namespace quillmote::Compressor
