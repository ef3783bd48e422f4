/*
 * Two limits, the reader's running count and the ceiling on MuPDF's memory, feed one flag that is
 * never cleared.
 */
#include "compressor/engine/PartBudget.h"

#include "compressor/engine/EngineLog.h"
#include "core/Cancelled.h"

namespace quillmote::Compressor {

PartBudget::PartBudget(const mupdf::Context& context, QString part, std::size_t bytes, std::stop_token stop)
    : context_(context),
      part_(std::move(part)),
      bytes_(bytes),
      stop_(std::move(stop)),
      ceiling_(context, bytes) {}

bool PartBudget::take(std::size_t bytes) {
    held_ += bytes;
    // Exactly the budget still passes: with 16 MB, a total of 16777216 bytes is accepted and one
    // more is refused.
    over_ = over_ || held_ > bytes_ || ceiling_.reached();
    return !over_;
}

void PartBudget::checkStop() const {
    if (stop_.stop_requested())
        throw Cancelled{};
}

bool PartBudget::exhausted() {
    // Asks the ceiling again, as MuPDF may have passed it since the last take().
    over_ = over_ || ceiling_.reached();
    if (over_ && !logged_) {
        logged_ = true;
        qCWarning(engineLog).noquote()
            << "left out" << part_ << "- reading it needs more than" << (bytes_ >> 20) << "MB of memory";
    }
    return over_;
}

}  // namespace quillmote::Compressor
