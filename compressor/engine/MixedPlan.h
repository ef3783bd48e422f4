#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace quillmote::Compressor {

// What keeping each page of a source costs, object by object: the objects a page draws
// from (its contents, resources, and what those lead to) and their sizes in bytes. Only
// objects that a picture of the page would no longer need are listed; an object that
// something other than the pages' drawing reaches (an annotation, the form, the outline,
// the structure tree) is never listed, as it stays whatever the pages become.
struct PageCosts {
    std::vector<std::vector<int>> objects;  // per page: indices into `sizes`, each once
    std::vector<std::int64_t> sizes;        // per object
    std::vector<int> numbers;               // per object: its number in the document
    // Per page: whether it must stay as it is (it holds form fields, say).
    std::vector<bool> mustKeep;

    // The most a picture of page `index` could save: every object it draws from, as if each
    // page sharing them became a picture too.
    std::int64_t mostFreedBy(int index) const;
};

// Per page: whether it becomes a picture.
using MixedChoice = std::vector<bool>;

// Chooses which pages become pictures so that the objects kept plus the pictures cost as
// little as can be found. `pictureCost` holds, per page, what its picture would add, or
// nothing when it cannot be one. An object counts as freed only when every page drawing
// from it is a picture, so pages sharing an object (a font, an image) are weighed together.
MixedChoice choosePictures(const PageCosts& costs,
                           const std::vector<std::optional<std::int64_t>>& pictureCost);

// What the copy costs under `choice`, in the same bytes as the costs.
std::int64_t costOf(const PageCosts& costs, const std::vector<std::optional<std::int64_t>>& pictureCost,
                    const MixedChoice& choice);

}  // namespace quillmote::Compressor
