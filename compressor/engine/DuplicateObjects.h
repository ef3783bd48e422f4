#pragma once

// Identical objects found, so that a writer keeps one of each.

#include "compressor/engine/ObjectGraph.h"

#include <chrono>
#include <stop_token>
#include <vector>

namespace quillmote::Compressor {

struct Duplicates {
    // For each object number, the number of the identical object kept in its place: its
    // own, or an earlier one's (which is kept itself).
    std::vector<int> kept;
    int merged = 0;  // objects that are left out for an earlier one
    // False when the search was stopped by its deadline: every merge found is sound, but
    // some identical objects may still be apart.
    bool complete = true;
};

// Finds the objects of `graph` that are the same, byte for byte once their references are
// counted the same where they lead to objects already found the same: an image used by two
// fonts' copies, then the two fonts. Repeats until a round finds nothing more, or
// `deadline` passes. Each object is spelled once per round and kept as a 32-byte digest; a
// stream's data is read (one stream at a time) only when another stream of the same length
// and dictionary exists. Throws Failure when an object cannot be read, or Cancelled.
Duplicates findDuplicates(fz_context* ctx, pdf_document* doc, const ObjectGraph& graph,
                          std::chrono::steady_clock::time_point deadline, std::stop_token stop);

}  // namespace quillmote::Compressor
