/*
 * Sorts a failure by its kind and carries its reason over into the problem. Damaged, OutOfMemory
 * and Internal all become unreadable, so only the prefix on the reason tells the last two apart. A
 * std::bad_alloc is first wrapped as an OutOfMemory failure and takes the same switch.
 */
#include "batch/EngineFailure.h"

namespace quillmote {

Problem problemFor(const Compressor::Failure& failure) {
    using Kind = Compressor::Failure::Kind;
    switch (failure.kind) {
        case Kind::NotPDF:
            return Problem::notPDF(failure.reason);
        case Kind::Locked:
            return Problem::locked(failure.reason);
        case Kind::WrongPassword:
            return Problem::wrongPassword(failure.reason);
        case Kind::Damaged:
            return Problem::unreadable(failure.reason);
        case Kind::PageTooLarge:
            return Problem::pageTooLarge(failure.reason, failure.largestDPI);
        case Kind::OutOfMemory:
            return Problem::unreadable(QStringLiteral("out of memory: ") + failure.reason);
        case Kind::Internal:
            return Problem::unreadable(QStringLiteral("internal error: ") + failure.reason);
    }
    // Reached only by a kind that no case above names.
    return Problem::unreadable(failure.reason);
}

Problem problemForOutOfMemory(const std::bad_alloc& exhausted) {
    return problemFor({Compressor::Failure::Kind::OutOfMemory, QString::fromLatin1(exhausted.what())});
}

}  // namespace quillmote
