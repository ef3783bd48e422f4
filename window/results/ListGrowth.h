#pragma once

// How the results' list models tell a list that only grew at its end, the common case while
// a batch runs, from one that changed otherwise: the first inserts rows, the second resets.

#include <QList>

#include <algorithm>
#include <functional>

namespace quillmote {

// Whether `next` holds every item of `shown`, in order, at its start; `same` tells two
// items for one.
template <typename T, typename Same = std::equal_to<>>
bool extendsAtEnd(const QList<T>& shown, const QList<T>& next, Same same = {}) {
    return next.size() >= shown.size() && std::equal(shown.begin(), shown.end(), next.begin(), same);
}

}  // namespace quillmote
