// Writes the hostile documents of the engine's tests, each beside its plain twin, into a
// folder, at the sizes a hostile sender would use: for bench/engine/hostile.

#include "tests/fixtures/HostilePDFs.h"
#include "tests/fixtures/PDFFixtures.h"

#include <QDir>
#include <QString>

#include <cstdio>

using namespace quillmote::fixtures;

// Writes a fixed set of documents into the one folder given. The first two pairs differ only in
// their final flag, the next three in a size, and the last in its links; the long outline has no
// twin.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // filePath only joins the name to the folder: it neither creates the folder nor checks that it
    // exists.
    const auto at = [&](const char* name) { return folder.filePath(QString::fromLatin1(name)); };
    writeSharedTitleOutline(at("shared-title.pdf"), 1000, 1 << 20, true);
    writeSharedTitleOutline(at("shared-title-twin.pdf"), 1000, 1 << 20, false);
    writeSharedArrayLabels(at("shared-labels.pdf"), 6, 10, true);
    writeSharedArrayLabels(at("shared-labels-twin.pdf"), 6, 10, false);
    writeWordyPDF(at("many-words.pdf"), 200'000, 4);
    writeWordyPDF(at("many-words-twin.pdf"), 2'000, 4);
    writeWordyPDF(at("long-word.pdf"), 1, 1'000'000);
    writeWordyPDF(at("long-word-twin.pdf"), 1, 1'000);
    writeType3GlyphPDF(at("huge-glyph.pdf"), 100'000);
    writeType3GlyphPDF(at("huge-glyph-twin.pdf"), 1'000);
    writeLongOutline(at("long-outline.pdf"), 1'000'000);
    Page linked;
    linked.marker = false;
    for (int i = 0; i < 512; ++i) {
        // A grid of 32 columns and 16 rows: link 33 sits at x 28, y 55. Boxes of 15 by 10 on steps
        // of 18 and 45 never overlap.
        const double x = 10 + (i % 32) * 18;
        const double y = 10 + (i / 32) * 45;
        // The remainder keeps targets within 0 to 63, matching the 64 given to pages() below; link
        // 10 targets 70 % 64 = 6.
        linked.links.push_back({{x, y, x + 15, y + 10}, {}, (i * 7) % 64, "/XYZ 72 700 null"});
    }
    writePDF(at("many-links.pdf"), pages(64, linked));
    writePDF(at("many-links-twin.pdf"), pages(64, Page{}));
    return 0;
}
