#pragma once

// The cleared results of a finished batch while they fade out: the list and the title show
// these in place of the batch's (now empty) results until the departure ends. `Result` is
// the batch's record of one copy.

#include <QList>
#include <QUuid>

namespace quillmote {

template <typename Result>
struct ResultDeparture {
    QUuid id;  // fresh for every departure; guards the end of its fade
    QList<Result> results;
};

}  // namespace quillmote
