/*
 * Connects the signal to a lambda that runs a posted call from the context thread's event loop.
 */
#include "compressor/process/MainThreadRelay.h"

namespace quillmote::Compressor {

MainThreadRelay::MainThreadRelay(QObject* context) {
    connect(
        this, &MainThreadRelay::posted, context, [](const std::function<void()>& call) { call(); },
        Qt::QueuedConnection);
}

}  // namespace quillmote::Compressor
