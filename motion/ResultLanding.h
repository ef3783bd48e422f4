#pragma once

// What the main window keeps of one result's flight onto its tile, from its creation until
// shortly after it lands. The motion layer knows nothing of the batch: `Preview` is the
// batch's handle on the result's thumbnail.

#include "motion/FileMotion.h"

#include <QImage>

namespace quillmote {

template <typename Preview>
struct ResultLanding {
    FileMotion motion;
    Preview preview;
    QImage landedImage;  // what the flight handed over on landing; null before, or when it carried none
    bool hasLanded = false;

    friend bool operator==(const ResultLanding&, const ResultLanding&) = default;
};

}  // namespace quillmote
