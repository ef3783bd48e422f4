#include "tests/compressor/EngineRun.h"

namespace quillmote::testing {

std::optional<Problem> EngineRun::problem() const {
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const Problem& p) {
        return p;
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

QString nameOf(const Problem& problem) {
    switch (problem.kind) {
        case Problem::Kind::OriginalSmaller:
            return "originalSmaller";
        case Problem::Kind::Locked:
            return "locked";
        case Problem::Kind::NotPDF:
            return "notPDF";
        case Problem::Kind::Unreadable:
            return "unreadable";
        case Problem::Kind::PageTooLarge:
            return "pageTooLarge";
        case Problem::Kind::DiskFull:
            return "diskFull";
    }
    return "?";
}

QString nameOf(FileError::Code code) {
    switch (code) {
        case FileError::Code::OutOfSpace:
            return "outOfSpace";
        case FileError::Code::FileExists:
            return "fileExists";
        case FileError::Code::NoSuchFile:
            return "noSuchFile";
        case FileError::Code::NoPermission:
            return "noPermission";
        case FileError::Code::WriteUnknown:
            return "writeUnknown";
        case FileError::Code::Other:
            return "other";
    }
    return "?";
}

QString EngineRun::outcome() const {
    if (pageCount)
        return QStringLiteral("pages %1").arg(*pageCount);
    if (const auto p = problem())
        return "problem " + nameOf(*p);
    if (const auto e = fileError())
        return "file error " + nameOf(e->code);
    return cancelled() ? "cancelled" : "other error";
}

EngineRun runEngineInto(const QString& source, FileHandle output, Compressor::Settings settings,
                        std::stop_source stop, const std::function<void()>& onFirstPage,
                        const Compressor::EngineOptions& options) {
    EngineRun run;
    try {
        run.pageCount = Compressor::compressPages(
            source, std::move(output), settings,
            [&](const QByteArray& jpeg) {
                run.events << "first";
                run.firstPageJPEG = jpeg;
                if (onFirstPage)
                    onFirstPage();
            },
            [&](std::int64_t done, std::int64_t count) {
                run.events << QStringLiteral("progress %1/%2").arg(done).arg(count);
            },
            stop.get_token(), options);
    } catch (...) {
        run.error = std::current_exception();
    }
    return run;
}

EngineRun runEngine(const QString& source, const QString& output, Compressor::Settings settings,
                    std::stop_source stop, const std::function<void()>& onFirstPage,
                    const Compressor::EngineOptions& options) {
    return runEngineInto(source, FileHandle::createExclusive(output), settings, std::move(stop), onFirstPage,
                         options);
}

}  // namespace quillmote::testing
