#pragma once

#include <QObject>

#include <functional>

namespace quillmote::Compressor {

// Carries calls from the engine's worker to the thread of a context object. Signals are
// safe to emit from any thread, and a queued connection dies with its receiver: calls
// still queued when the context is destroyed are dropped with it, never run on a dangling
// object.
class MainThreadRelay : public QObject {
    Q_OBJECT
public:
    explicit MainThreadRelay(QObject* context);

signals:
    void posted(std::function<void()> call);
};

}  // namespace quillmote::Compressor
