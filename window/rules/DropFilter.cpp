/*
 * Keeps local-file URLs, duplicates included, and tests the drag's actions by flag, so a source
 * offering both copy and move is accepted.
 */
#include "window/rules/DropFilter.h"

#include <algorithm>
#include <iterator>

namespace quillmote {

QList<QUrl> droppedFiles(const QList<QUrl>& urls) {
    QList<QUrl> files;
    std::copy_if(urls.begin(), urls.end(), std::back_inserter(files),
                 [](const QUrl& url) { return url.isLocalFile(); });
    return files;
}

bool takesDrag(bool takesFiles, Qt::DropActions offered) {
    return takesFiles && offered.testFlag(Qt::CopyAction);
}

}  // namespace quillmote
