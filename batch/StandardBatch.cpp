// The batch over the real engine. Kept apart from Batch.cpp so that a test driving the run loop through its
// own engine does not link the engine.

#include "batch/Batch.h"

namespace quillmote {

Engine Engine::standard() {
    return Engine{Compressor::compress, Compressor::countPages};
}

Batch::Batch(OpenFolder openFolder, FolderName folderName, QObject* parent)
    : Batch(std::move(openFolder), std::move(folderName), Engine::standard(), parent) {}

}  // namespace quillmote
