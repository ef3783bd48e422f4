/*
 * Keeps the state of a batch as exactly one alternative of a variant, so page counts exist only
 * while compressing and a problem only while stopped. The static functions build a phase, and the
 * const ones ask which alternative is held or point at its payload.
 */
#pragma once

#include "core/Problem.h"

#include <cstdint>
#include <variant>

namespace quillmote {

// Where the work of a batch stands.
struct Phase {
    struct Idle {
        // Even the empty states need this, because comparing the variant compares the alternatives
        // held.
        friend bool operator==(const Idle&, const Idle&) = default;
    };
    struct Checking {
        friend bool operator==(const Checking&, const Checking&) = default;
    };
    struct Compressing {
        std::int64_t done = 0;
        std::int64_t pageCount = 0;
        // The pages are drawn small to find the size a copy fits under; the copy's pages follow.
        bool findingSize = false;
        // The flag counts too: compressing(3, 10, true) differs from compressing(3, 10).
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
    static Phase compressing(std::int64_t done, std::int64_t pageCount, bool findingSize = false) {
        return {Compressing{done, pageCount, findingSize}};
    }
    static Phase problem(Problem p) { return {Stopped{p}}; }
    static Phase finished() { return {Finished{}}; }

    bool isIdle() const { return std::holds_alternative<Idle>(value); }
    bool isChecking() const { return std::holds_alternative<Checking>(value); }
    bool isCompressing() const { return std::holds_alternative<Compressing>(value); }
    bool isProblem() const { return std::holds_alternative<Stopped>(value); }
    bool isFinished() const { return std::holds_alternative<Finished>(value); }
    // Null in every other state. The pointer leads into this phase, so it must not be used after
    // the phase is assigned another state or destroyed.
    const Compressing* compressing() const { return std::get_if<Compressing>(&value); }
    // Shares its name with the static function above; the call without an argument reads, the one
    // with a Problem builds.
    const Problem* problem() const {
        auto* s = std::get_if<Stopped>(&value);
        return s ? &s->problem : nullptr;
    }

    friend bool operator==(const Phase&, const Phase&) = default;
};

}  // namespace quillmote
