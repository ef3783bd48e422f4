#pragma once

// MuPDF's parsed objects spelled again as PDF, under new object numbers.

#include <QByteArray>

#include <mupdf/pdf.h>

#include <functional>

namespace quillmote::Compressor {

// What an object of the old file is called in the new one: its new number, or 0 for an
// object the new file does not have (a reference to it is written as null, which is what a
// reference to a missing object means).
using Renumber = std::function<int(int oldNumber)>;

// Appends `object` to `out` in its shortest plain spelling, each reference renumbered.
// With `asStreamDictionary`, a stream's dictionary without its /Length, which the writer of
// the stream's data gives itself. Throws Failure Damaged for an object nested past any
// reasonable depth (which no real file has, and which would otherwise exhaust the stack).
void appendObject(QByteArray& out, fz_context* ctx, pdf_obj* object, const Renumber& renumber,
                  bool asStreamDictionary = false);

}  // namespace quillmote::Compressor
