#pragma once

// How the card's moving background follows the batch: its speed for the phase, and whether
// it shows at full strength (idle) or dimmed behind the work.

#include "batch/Phase.h"
#include "window/binding/BatchBinding.h"

#include <QtQml/qqmlregistration.h>

namespace quillmote {

// Fastest while idle, slow while files are examined, compressed or a problem waits, and at
// rest once the batch has finished.
double backgroundSpeed(const Phase& phase);

class BackgroundPace : public quillmote::BatchValues {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double speed READ speed NOTIFY changed)
    Q_PROPERTY(bool idle READ idle NOTIFY changed)

public:
    using BatchValues::BatchValues;

    double speed() const { return backgroundSpeed(phase_); }
    bool idle() const { return phase_.isIdle(); }

protected:
    void follow(Batch& batch) override;
    void refresh() override;

private:
    Phase phase_;
};

}  // namespace quillmote
