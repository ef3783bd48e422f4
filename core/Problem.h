#pragma once

// What the user is told about a source file that could not be compressed, with the sizes
// that go with a copy. Shared by the batch that decides it, the window and the command line
// that show it.

#include <cstdint>

namespace quillmote {

struct Sizes {
    std::int64_t original = 0;
    std::int64_t copy = 0;
    friend bool operator==(const Sizes&, const Sizes&) = default;
};

// A condition of a source file; thrown by the batch, shown by the window.
struct Problem {
    enum class Kind { OriginalSmaller, Locked, NotPDF, Unreadable, PageTooLarge, DiskFull };

    Kind kind = Kind::Unreadable;
    Sizes sizes{};  // the payload of originalSmaller; zero for every other kind

    static Problem originalSmaller(Sizes s) { return {Kind::OriginalSmaller, s}; }
    static Problem locked() { return {Kind::Locked, {}}; }
    static Problem notPDF() { return {Kind::NotPDF, {}}; }
    static Problem unreadable() { return {Kind::Unreadable, {}}; }
    static Problem pageTooLarge() { return {Kind::PageTooLarge, {}}; }
    static Problem diskFull() { return {Kind::DiskFull, {}}; }

    friend bool operator==(const Problem&, const Problem&) = default;
};

}  // namespace quillmote
