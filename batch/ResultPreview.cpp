#include "batch/ResultPreview.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace quillmote {

namespace {

constexpr int maxSide = 112;

// Thumbnails are decoded at a low thread priority, below the engine's page work.
Q_GLOBAL_STATIC(QThreadPool, utilityPool)

// A decode still running when the application object goes must end first: it uses Qt's
// image code, whose own globals do not outlive the process's exit.
void finishDecodes() {
    utilityPool->waitForDone();
}

QThreadPool* decoders() {
    static const bool prepared = [] {
        utilityPool->setThreadPriority(QThread::LowPriority);
        qAddPostRoutine(finishDecodes);
        return true;
    }();
    static_cast<void>(prepared);
    return utilityPool();
}

struct TurboJPEGDeleter {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using Decompressor = std::unique_ptr<void, TurboJPEGDeleter>;

// The smallest of TurboJPEG's scaling factors that still leaves the longer side at least
// `maxSide` pixels, so that the final smooth scaling works from enough pixels.
tjscalingfactor scalingFor(int width, int height) {
    int count = 0;
    const tjscalingfactor* factors = tjGetScalingFactors(&count);
    const int longer = std::max(width, height);
    tjscalingfactor best{1, 1};
    for (int i = 0; i < count; ++i) {
        const tjscalingfactor f = factors[i];
        const int scaled = TJSCALED(longer, f);
        if (scaled >= maxSide && scaled < TJSCALED(longer, best))
            best = f;
    }
    return best;
}

// The longer side becomes maxSide; the shorter keeps the proportions of the full-size image,
// rounded to the nearest pixel and never less than one.
QSize thumbnailSize(int width, int height) {
    const double scale = double(maxSide) / std::max(width, height);
    return {std::max(1, int(std::lround(width * scale))), std::max(1, int(std::lround(height * scale)))};
}

std::optional<QImage> decodeThumbnail(const QByteArray& data) {
    const Decompressor decompressor(tjInitDecompress());
    if (!decompressor)
        return std::nullopt;
    auto* bytes = reinterpret_cast<const unsigned char*>(data.constData());
    const auto size = static_cast<unsigned long>(data.size());
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colourspace = 0;
    if (tjDecompressHeader3(decompressor.get(), bytes, size, &width, &height, &subsampling, &colourspace) !=
            0 ||
        width <= 0 || height <= 0)
        return std::nullopt;

    const tjscalingfactor factor = scalingFor(width, height);
    // 32-bit pixels in the byte order of QImage::Format_RGB32, which Qt scales smoothly
    // without a painter.
    QImage decoded(TJSCALED(width, factor), TJSCALED(height, factor), QImage::Format_RGB32);
    if (decoded.isNull())
        return std::nullopt;
    if (tjDecompress2(decompressor.get(), bytes, size, decoded.bits(), decoded.width(),
                      static_cast<int>(decoded.bytesPerLine()), decoded.height(), TJPF_BGRX, 0) != 0)
        return std::nullopt;
    if (decoded.width() <= maxSide && decoded.height() <= maxSide)
        return decoded;
    return decoded.scaled(thumbnailSize(width, height), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

ResultPreview::ResultPreview(QObject* parent) : QObject(parent) {}

void ResultPreview::load(const QByteArray& jpeg) {
    // The watcher belongs to the preview, so a preview dropped meanwhile gets nothing; and it
    // reports even an already finished decode through the event loop, never inside load().
    auto* watcher = new QFutureWatcher<std::optional<QImage>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [self = QPointer<ResultPreview>(this), watcher] {
        watcher->deleteLater();
        if (self)
            self->setImage(watcher->result().value_or(QImage()));
    });
    watcher->setFuture(thumbnail(jpeg));
}

QFuture<std::optional<QImage>> ResultPreview::thumbnail(const QByteArray& data) {
    return QtConcurrent::run(decoders(), decodeThumbnail, data);
}

void ResultPreview::setImage(const QImage& image) {
    image_ = image;
    emit imageChanged();
}

}  // namespace quillmote
