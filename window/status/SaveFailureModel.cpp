/*
 * Mirrors the batch's save failure as a flag and a message, set together in refresh; dismissing
 * clears the failure in the batch, not the copy held here.
 */
#include "window/status/SaveFailureModel.h"

#include "texts/SaveFailureTexts.h"

namespace quillmote {

QString SaveFailureModel::title() const {
    return texts::saveFailureTitle();
}

void SaveFailureModel::follow(Batch& batch) {
    connect(&batch, &Batch::saveFailureChanged, this, &SaveFailureModel::update);
}

void SaveFailureModel::refresh() {
    // Having no batch counts as having no failure.
    const auto& failure = batch() ? batch()->saveFailure() : std::nullopt;
    presented_ = failure.has_value();
    message_ = failure ? texts::saveFailureMessage(*failure) : QString();
}

void SaveFailureModel::dismiss() {
    if (batch()) {
        batch()->clearSaveFailure();
    }
}

}  // namespace quillmote
