// The batch wired to the application's own services: the stored output folder and the real
// engine. Kept apart from Batch.cpp so that a test driving the run loop through its own
// engine does not link the engine.

#include "batch/Batch.h"
#include "settings/OutputFolder.h"

namespace quillmote {

Engine Engine::standard() {
    return Engine{Compressor::compress, Compressor::countPages};
}

Batch::Batch(OpenFolder openFolder, FolderName folderName, QObject* parent)
    : Batch(openFolder ? std::move(openFolder) : OutputFolder::open, Engine::standard(), parent) {
    if (folderName)
        folderName_ = std::move(folderName);
}

}  // namespace quillmote
