#include "compressor/engine/MixedCandidate.h"

#include "compressor/engine/ScratchFile.h"
#include "compressor/engine/SourceDocument.h"
#include "compressor/engine/SourceFile.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace quillmote::Compressor {

namespace {

// The pages the written copy opens to, read through its own descriptor.
int pagesIn(const FileHandle& copy) {
    const int fd = fcntl(copy.fd(), F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        throw FileError::fromErrno(errno);
    return countPDFPages(*SourceFile::adopt(FileHandle(fd)));
}

}  // namespace

template <class Body>
void MixedCandidate::attempt(Body&& body) {
    try {
        body();
    } catch (const Failure& failure) {
        giveUp(failure.reason);
    } catch (const std::bad_alloc&) {
        giveUp(QStringLiteral("out of memory"));
    } catch (const std::exception& error) {
        giveUp(QString::fromLocal8Bit(error.what()));
    }
}

void MixedCandidate::giveUp(const QString& reason) {
    copy.reset();
    note = QStringLiteral("no mixed copy: ") + reason;
}

void MixedCandidate::prepare(const std::shared_ptr<const SourceFile>& file, const Settings& settings,
                             const JPEGOptions& jpeg) {
    attempt([&] { copy.emplace(MixedCopy::prepare(file, settings, jpeg)); });
}

bool MixedCandidate::leavesPagesUndrawn(const SourceFile& file, UndrawnPages& undrawn) {
    if (!copy)
        return false;
    std::vector<bool> pages = copy->undrawnPages(file.size());
    if (std::find(pages.begin(), pages.end(), true) == pages.end())
        return false;
    undrawn.set(std::move(pages));
    return true;
}

void MixedCandidate::offer(int index, const RenderedPage& page) {
    if (copy)
        attempt([&] { copy->offer(index, page); });
}

Made MixedCandidate::keepIfSmaller(FileHandle& file, int count) {
    return keep(file, count, std::nullopt);
}

Made MixedCandidate::keepInstead(FileHandle& file, int count) {
    return keep(file, count, copy->leastPicturesBytes());
}

Made MixedCandidate::keep(FileHandle& file, int count, std::optional<std::int64_t> leastPictures) {
    Made made{count, false, count, {}, 0};
    FileHandle scratch;
    MixedCopy::Written written;
    attempt([&] {
        scratch = scratchFile("quillmote-mixed-copy");
        written = copy->write(scratch);
        const int pages = pagesIn(scratch);
        if (pages != count)
            throw Failure{Failure::Kind::Internal, QStringLiteral("it opens to %1 pages").arg(pages)};
    });
    if (!copy) {
        made.mixedNote = note;
        return made;
    }
    const std::int64_t mixedSize = sizeOf(scratch);
    const std::int64_t picturesSize = leastPictures ? *leastPictures : sizeOf(file);
    if (mixedSize >= picturesSize) {
        made.mixedNote = QStringLiteral("the mixed copy (%1 bytes) is no smaller than %2 (%3 bytes)")
                             .arg(mixedSize)
                             .arg(leastPictures ? QStringLiteral("the least the copy of pictures could take")
                                                : QStringLiteral("the copy of pictures"))
                             .arg(picturesSize);
        return made;
    }
    copyContents(file, scratch);
    pictureBytes = std::move(written.pictureBytes);
    return {count, true, written.picturePages, {}, written.recompressedPages};
}

}  // namespace quillmote::Compressor
