#pragma once

#include <QList>
#include <QUrl>

namespace quillmote {

// The dropped URLs the batch can take: file URLs only, in the order the drag supplied them.
// Files of other types and folders stay in; the batch reports them when their turn comes.
QList<QUrl> droppedFiles(const QList<QUrl>& urls);

}  // namespace quillmote
