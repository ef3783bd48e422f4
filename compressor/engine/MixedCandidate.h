#pragma once

#include "compressor/Compressor.h"
#include "compressor/engine/MixedCopy.h"
#include "compressor/engine/PageWorkers.h"
#include "core/FileHandle.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace quillmote::Compressor {

// The mixed copy while it is being made beside the copy of pictures, or why it is not:
// whatever goes wrong with it (a Failure, memory running out, a fault of ours) leaves the
// copy of pictures as the run's copy, and the reason in `note`.
struct MixedCandidate {
    std::optional<MixedCopy> copy;
    QString note;
    // Of the mixed copy once kept: per page, its picture's JPEG bytes, 0 for a kept page.
    std::vector<std::int64_t> pictureBytes;

    void prepare(const std::shared_ptr<const SourceFile>& file, const Settings& settings,
                 const JPEGOptions& jpeg);

    // Whether the copy of pictures is given up for this one, its pages that cannot become
    // pictures left undrawn from now on.
    bool leavesPagesUndrawn(const SourceFile& file, UndrawnPages& undrawn);

    void offer(int index, const RenderedPage& page);

    // Writes the mixed copy, and puts it in place of the finished copy of pictures in
    // `file` when it is smaller and opens to `count` pages. Throws FileError when `file`
    // cannot be rewritten.
    Made keepIfSmaller(FileHandle& file, int count);

    // The same in place of a copy of pictures that was given up: kept when it is smaller than
    // the least the copy of pictures could have taken. Otherwise `file` is as it was and
    // the copy of pictures must be made after all.
    Made keepInstead(FileHandle& file, int count);

private:
    Made keep(FileHandle& file, int count, std::optional<std::int64_t> picturesSize);

    template <class Body>
    void attempt(Body&& body);
    void giveUp(const QString& reason);
};

}  // namespace quillmote::Compressor
