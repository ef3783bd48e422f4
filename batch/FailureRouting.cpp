/*
 * Sorts a stored exception by rethrowing it and letting the catch clauses match its type. A
 * failure becomes either a Problem or an UnsavedCopy, and skippedWithoutAsking then looks into
 * that result for the one kind that may pass silently. Both rethrowing functions need a non-null
 * exception_ptr, since std::rethrow_exception requires one.
 */
#include "batch/FailureRouting.h"

#include "batch/EngineFailure.h"
#include "compressor/Compressor.h"
#include "core/FileError.h"

namespace quillmote {

FileFailure routeFailure(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const Compressor::Failure& failure) {
        return problemFor(failure);
    } catch (const Problem& problem) {
        return problem;
    } catch (const FileError& fileError) {
        // Of the file errors only a full disk is a problem of the file; a refused permission, for
        // example, becomes an UnsavedCopy.
        if (fileError.code == FileError::Code::OutOfSpace)
            return Problem::diskFull(fileError.reason());
        return UnsavedCopy{fileError.reason()};
    } catch (const UnsavedCopy& unsaved) {
        return unsaved;
    } catch (const std::bad_alloc& exhausted) {
        // Without its own clause this would fall to the catch-all below and be reported as a
        // failure to save.
        return problemForOutOfMemory(exhausted);
    } catch (...) {
        return UnsavedCopy{reasonOf(std::current_exception())};
    }
}

std::optional<Sizes> skippedWithoutAsking(const FileFailure& failure, bool skipsSmallFiles) {
    const auto* problem = std::get_if<Problem>(&failure);
    // The pointer is null for an UnsavedCopy, so it is tested before the kind is read. With
    // skipping on, an original of 1000 bytes and a copy of 1200 give those sizes back; a locked
    // file gives none.
    if (!skipsSmallFiles || !problem || problem->kind != Problem::Kind::OriginalSmaller)
        return std::nullopt;
    return problem->sizes;
}

QString reasonOf(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const Compressor::Failure& failure) {
        return failure.reason;
    } catch (const FileError& fileError) {
        return fileError.reason();
    } catch (const std::exception& exception) {
        return QString::fromLocal8Bit(exception.what());
    } catch (...) {
        return QStringLiteral("an unknown error");
    }
}

const char* nameOf(Problem::Kind kind) {
    switch (kind) {
        case Problem::Kind::OriginalSmaller:
            return "no smaller than the original";
        case Problem::Kind::Locked:
            return "locked";
        case Problem::Kind::WrongPassword:
            return "wrong password";
        case Problem::Kind::NotPDF:
            return "not a PDF";
        case Problem::Kind::Unreadable:
            return "cannot be read";
        case Problem::Kind::PageTooLarge:
            return "a page too large";
        case Problem::Kind::DiskFull:
            return "disk full";
    }
    return "a problem";
}

}  // namespace quillmote
