#pragma once

// What the user is told about a source file that could not be compressed, with the sizes
// that go with a copy. Shared by the batch that decides it, the window and the command line
// that show it.

#include <QString>

#include <cstdint>
#include <optional>

namespace quillmote {

struct Sizes {
    std::int64_t original = 0;
    std::int64_t copy = 0;
    friend bool operator==(const Sizes&, const Sizes&) = default;
};

// A condition of a source file; thrown by the batch, shown by the window.
struct Problem {
    enum class Kind { OriginalSmaller, Locked, WrongPassword, NotPDF, Unreadable, PageTooLarge, DiskFull };

    Kind kind = Kind::Unreadable;
    Sizes sizes{};  // the payload of originalSmaller; zero for every other kind
    // What went wrong underneath (MuPDF's or libjpeg's words, the system's error), in
    // English, for the log and the command line; the window shows the kind alone.
    QString reason;
    // Of a page too large for the bitmap's bounds: the highest resolution it fits them at.
    std::optional<double> largestDPI{};

    static Problem originalSmaller(Sizes s) { return {Kind::OriginalSmaller, s, {}, {}}; }
    static Problem locked(QString reason = {}) { return {Kind::Locked, {}, std::move(reason), {}}; }
    static Problem wrongPassword(QString reason = {}) {
        return {Kind::WrongPassword, {}, std::move(reason), {}};
    }
    static Problem notPDF(QString reason = {}) { return {Kind::NotPDF, {}, std::move(reason), {}}; }
    static Problem unreadable(QString reason = {}) { return {Kind::Unreadable, {}, std::move(reason), {}}; }
    static Problem pageTooLarge(QString reason = {}, std::optional<double> largestDPI = {}) {
        return {Kind::PageTooLarge, {}, std::move(reason), largestDPI};
    }
    static Problem diskFull(QString reason = {}) { return {Kind::DiskFull, {}, std::move(reason), {}}; }

    friend bool operator==(const Problem&, const Problem&) = default;
};

}  // namespace quillmote
