#pragma once

// Turns one source PDF into one compressed PDF whose pages each carry one JPEG.

#include "core/Cancelled.h"
#include "core/FileError.h"
#include "core/FileHandle.h"
#include "core/PageSettings.h"
#include "core/Password.h"

#include <QByteArray>
#include <QFuture>
#include <QString>

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <stop_token>

class QObject;

namespace quillmote::Compressor {

// The PDF a copy is made of, and the password it is opened with when it needs one: a
// password opens only the source it was given for, and is no part of what the copy is made
// at (Settings, which is compared and logged). The copy of a source opened with it is not
// encrypted.
struct Source {
    Source(QString path, Password password = {}) : path(std::move(path)), password(std::move(password)) {}
    QString path;
    Password password;
};

// What a copy is made at: the pages' resolution in dots per inch and the JPEG quality as a
// fraction of 1; with keepText, the copy also keeps the source's text (invisible over each
// page's picture, so that the copy can be searched and its text selected), links, outline,
// page labels and document information. With mixedPages, the copy is the smaller of that
// copy of pictures and a mixed copy: the source itself, rewritten, with each page kept as
// it is or made its picture, whichever makes the file smaller.
struct Settings {
    double dpi = PageSettings::defaultDPI;
    double jpegQuality = PageSettings::defaultJPEGQuality;
    bool keepText = false;
    bool mixedPages = false;
    // A size in bytes the copy is to fit under: the engine then chooses the resolution and
    // JPEG quality itself, the highest that fits, and dpi and jpegQuality are not used.
    std::optional<std::int64_t> targetSize{};
    friend bool operator==(const Settings&, const Settings&) = default;
};

// What a copy asked to fit under a size was made at, and whether it fits: when even the
// lowest readable resolution and quality do not, the copy is the smallest readable one.
struct Fit {
    double dpi = 0;
    double jpegQuality = 0;
    std::int64_t targetSize = 0;
    bool fits = false;
    friend bool operator==(const Fit&, const Fit&) = default;
};

// Why the engine made no copy of a source, with the reason MuPDF or libjpeg gave, so that
// whoever tells the user can also say what went wrong underneath.
struct Failure {
    enum class Kind {
        NotPDF,         // the content type is known, and it is not PDF
        Locked,         // a password is needed
        WrongPassword,  // the password given opens nothing
        Damaged,        // MuPDF cannot read the document or one of its pages
        PageTooLarge,   // a page would need a bitmap past the engine's bounds
        OutOfMemory,    // MuPDF or libjpeg could not allocate
        Internal,       // the engine contradicted itself: a fault of ours, not of the file
    };

    Kind kind = Kind::Damaged;
    QString reason;  // in English, for the log and the command line
    // Of a page too large for the bitmap's bounds: the highest whole resolution its bitmap
    // fits them at (0 when none does). None when another bound was the page's limit.
    std::optional<double> largestDPI{};

    friend bool operator==(const Failure&, const Failure&) = default;
};

// What the copy a run made holds.
struct Made {
    std::int64_t pageCount = 0;
    // The copy is the source rewritten with some pages, or none, made pictures; otherwise
    // every page is a picture.
    bool mixed = false;
    std::int64_t picturePages = 0;  // of pageCount
    // Why the copy is not a mixed one although the settings asked for one ("the document
    // is encrypted..."), in English, for the log; empty when none was asked for or it is.
    QString mixedNote;
    // Of a mixed copy: kept pages that draw an image recompressed at the resolution.
    std::int64_t recompressedPages = 0;
    // Of a copy asked to fit under a size.
    std::optional<Fit> fit{};
    friend bool operator==(const Made&, const Made&) = default;
};

using FirstPageJPEG = std::function<void(const QByteArray& jpeg)>;
using Progress = std::function<void(std::int64_t done, std::int64_t pageCount)>;

// What an asynchronous run ends with: what it made, or the error it was thrown with
// (a Failure, a FileError, or Cancelled).
struct Outcome {
    Made made;
    std::exception_ptr error;

    // The page count, or rethrows the run's error.
    std::int64_t get() const {
        if (error)
            std::rethrow_exception(error);
        return made.pageCount;
    }
};

// Compresses and calls the callbacks on the calling thread, which writes the pages in
// order while worker threads, one for each processor it may run on and at most 8, render
// them. Progress comes as (0, n) first, (n, n) last and at most every 100 ms between,
// counting the pages written; page 1's JPEG comes before page 1's progress. `stop` is
// tested before each page is started and before each is written, and ends the drawing of
// the pages in progress soon after it is requested, however long they would take; after a
// failure or cancellation `output` holds a complete document of the pages written so far.
// Always closes `output`. Throws Failure, FileError (the first failed write, after the page
// during which it happened) or Cancelled; of several failing pages, the first in page
// order decides. A mixed copy that cannot be made is no failure: the copy of pictures
// stays, and Made::mixedNote says why.
Made compressHere(const Source& source, FileHandle output, const Settings& settings,
                  const FirstPageJPEG& firstPageJPEG, const Progress& progress, std::stop_token stop = {});

// Runs compressHere on the engine's own thread pool. The callbacks run on the thread of
// `context` (the main thread), queued in order, and all of them before the future finishes;
// callbacks still queued when `context` is destroyed are dropped, and the run itself stops
// as it would for `stop`, with Cancelled, as nobody is left to receive it. The worker never
// waits for the context's thread, so blocking that thread cannot deadlock the engine. The
// future never holds an exception of its own: errors travel in Outcome::error.
QFuture<Outcome> compress(const Source& source, FileHandle output, const Settings& settings,
                          FirstPageJPEG firstPageJPEG, Progress progress, std::stop_token stop,
                          QObject* context);

// Opens a finished copy again and returns its page count; throws Failure when it cannot be
// opened. The batch uses this to verify a copy before keeping it.
std::int64_t countPages(const QString& path);

}  // namespace quillmote::Compressor
