/*
 * Runs a compression on the calling thread and turns whatever happens into a value that tests can
 * compare. The callbacks log progress and the first page into an EngineRun; a normal return fills
 * its result, and an exception is stored instead of passed on. The accessors later rethrow that
 * stored exception to find its type, and outcome() condenses the whole run into one short string.
 */
#include "tests/compressor/EngineRun.h"

namespace quillmote::testing {

// An exception_ptr can only be inspected by rethrowing it. A run without an error, or with one of
// another type, gives nullopt.
std::optional<Compressor::Failure> EngineRun::failure() const {
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const Compressor::Failure& f) {
        return f;
    } catch (...) {
    }
    return std::nullopt;
}

std::optional<FileError> EngineRun::fileError() const {
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const FileError& e) {
        return e;
    } catch (...) {
    }
    return std::nullopt;
}

bool EngineRun::cancelled() const {
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const Cancelled&) {
        return true;
    } catch (...) {
    }
    return false;
}

QString nameOf(Compressor::Failure::Kind kind) {
    using Kind = Compressor::Failure::Kind;
    switch (kind) {
        case Kind::NotPDF:
            return "NotPDF";
        case Kind::Locked:
            return "Locked";
        case Kind::WrongPassword:
            return "WrongPassword";
        case Kind::Damaged:
            return "Damaged";
        case Kind::PageTooLarge:
            return "PageTooLarge";
        case Kind::OutOfMemory:
            return "OutOfMemory";
        case Kind::Internal:
            return "Internal";
    }
    // Reached only by a value outside the enumerators. Without a default label, compilers can warn
    // when a new kind has no case.
    return "?";
}

QString nameOf(FileError::Code code) {
    switch (code) {
        case FileError::Code::OutOfSpace:
            return "OutOfSpace";
        case FileError::Code::FileExists:
            return "FileExists";
        case FileError::Code::NoSuchFile:
            return "NoSuchFile";
        case FileError::Code::NoPermission:
            return "NoPermission";
        case FileError::Code::WriteUnknown:
            return "WriteUnknown";
        case FileError::Code::Other:
            return "Other";
    }
    return "?";
}

QString EngineRun::outcome() const {
    // Success is tested first, since pageCount is set only when the engine returned normally.
    // "other error" is left for exceptions that none of the three accessors recognise.
    if (pageCount)
        return QStringLiteral("pages %1").arg(*pageCount);
    if (const auto f = failure())
        return "failure " + nameOf(f->kind);
    if (const auto e = fileError())
        return "file error " + nameOf(e->code);
    return cancelled() ? "cancelled" : "other error";
}

EngineRun runEngineInto(const Compressor::Source& source, FileHandle output, Compressor::Settings settings,
                        std::stop_source stop, const std::function<void()>& onFirstPage,
                        const Compressor::EngineOptions& options) {
    EngineRun run;
    try {
        // If this throws, made and pageCount stay empty, but the events logged so far are kept.
        run.made = Compressor::compressPages(
            source, std::move(output), settings,
            [&](const QByteArray& jpeg) {
                run.events << "first";
                // Stored before the hook runs, so the bytes are there even if the hook asks for a
                // stop. Copies of a stop_source share one state, so a caller's copy can stop this
                // run.
                run.firstPageJPEG = jpeg;
                if (onFirstPage)
                    onFirstPage();
            },
            [&](std::int64_t done, std::int64_t count) {
                run.events << QStringLiteral("progress %1/%2").arg(done).arg(count);
            },
            stop.get_token(), options);
        run.pageCount = run.made->pageCount;
    } catch (...) {
        run.error = std::current_exception();
    }
    return run;
}

EngineRun runEngine(const Compressor::Source& source, const QString& output, Compressor::Settings settings,
                    std::stop_source stop, const std::function<void()>& onFirstPage,
                    const Compressor::EngineOptions& options) {
    // The output is created before runEngineInto enters its try block, so a failure to create it
    // is thrown to the caller and not recorded in the run.
    return runEngineInto(source, FileHandle::createExclusive(output), settings, std::move(stop), onFirstPage,
                         options);
}

}  // namespace quillmote::testing
