#pragma once

// The records every part of the pipeline shares. Header-only so that the engine can
// throw a Batch::Problem without linking the batch itself.

#include <QString>

#include <cerrno>
#include <cstdint>
#include <variant>

namespace quillmote {

struct Sizes {
    std::int64_t original = 0;
    std::int64_t copy = 0;
    friend bool operator==(const Sizes&, const Sizes&) = default;
};

// A condition of a source file; thrown by the engine and the batch, shown by the window.
struct Problem {
    enum class Kind { originalSmaller, locked, notPDF, unreadable, pageTooLarge, diskFull };

    Kind kind = Kind::unreadable;
    Sizes sizes{};  // the payload of originalSmaller; zero for every other kind

    static Problem originalSmaller(Sizes s) { return {Kind::originalSmaller, s}; }
    static Problem locked() { return {Kind::locked, {}}; }
    static Problem notPDF() { return {Kind::notPDF, {}}; }
    static Problem unreadable() { return {Kind::unreadable, {}}; }
    static Problem pageTooLarge() { return {Kind::pageTooLarge, {}}; }
    static Problem diskFull() { return {Kind::diskFull, {}}; }

    friend bool operator==(const Problem&, const Problem&) = default;
};

struct SaveFailure {
    QString file;
    QString folder;
    friend bool operator==(const SaveFailure&, const SaveFailure&) = default;
};

// Where the work of a batch stands.
struct Phase {
    struct Idle {
        friend bool operator==(const Idle&, const Idle&) = default;
    };
    struct Checking {
        friend bool operator==(const Checking&, const Checking&) = default;
    };
    struct Compressing {
        std::int64_t done = 0;
        std::int64_t pageCount = 0;
        friend bool operator==(const Compressing&, const Compressing&) = default;
    };
    struct Stopped {  // the problem(_:) case
        Problem problem;
        friend bool operator==(const Stopped&, const Stopped&) = default;
    };
    struct Finished {
        friend bool operator==(const Finished&, const Finished&) = default;
    };

    std::variant<Idle, Checking, Compressing, Stopped, Finished> value = Idle{};

    static Phase idle() { return {Idle{}}; }
    static Phase checking() { return {Checking{}}; }
    static Phase compressing(std::int64_t done, std::int64_t pageCount) {
        return {Compressing{done, pageCount}};
    }
    static Phase problem(Problem p) { return {Stopped{p}}; }
    static Phase finished() { return {Finished{}}; }

    bool isIdle() const { return std::holds_alternative<Idle>(value); }
    bool isChecking() const { return std::holds_alternative<Checking>(value); }
    bool isCompressing() const { return std::holds_alternative<Compressing>(value); }
    bool isProblem() const { return std::holds_alternative<Stopped>(value); }
    bool isFinished() const { return std::holds_alternative<Finished>(value); }
    const Compressing* compressing() const { return std::get_if<Compressing>(&value); }
    const Problem* problem() const {
        auto* s = std::get_if<Stopped>(&value);
        return s ? &s->problem : nullptr;
    }

    friend bool operator==(const Phase&, const Phase&) = default;
};

// A failure of the file system, classified the way the batch needs to tell outcomes apart.
struct FileError {
    enum class Code {
        outOfSpace,    // ENOSPC, EDQUOT: becomes Problem diskFull
        fileExists,    // EEXIST: a move tries the next free name
        noSuchFile,    // ENOENT, or raised by the batch and the output folder
        noPermission,  // the output folder is not writable
        writeUnknown,  // raised by the engine and the batch themselves
        other,         // every other errno
    };

    Code code = Code::other;
    int errnoValue = 0;  // 0 when raised by the program itself

    static FileError fromErrno(int e) {
        switch (e) {
            case ENOSPC:
            case EDQUOT:
                return {Code::outOfSpace, e};
            case EEXIST:
                return {Code::fileExists, e};
            case ENOENT:
                return {Code::noSuchFile, e};
            default:
                return {Code::other, e};
        }
    }
    static FileError of(Code c) { return {c, 0}; }

    friend bool operator==(const FileError&, const FileError&) = default;
};

// Thrown by the engine when its run's stop token was triggered between pages.
struct Cancelled {};

}  // namespace quillmote
