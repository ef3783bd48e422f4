#pragma once

#include <QList>
#include <QUrl>
#include <Qt>

namespace quillmote {

// The dropped URLs the batch can take: file URLs only, in the order the drag supplied them.
// Files of other types and folders stay in; the batch reports them when their turn comes.
QList<QUrl> droppedFiles(const QList<QUrl>& urls);

// Whether a drag offering these actions may be taken, always as a copy: only while the batch
// takes files, and only when the source lets its files be copied. A source that offers nothing
// but a move would delete the originals once the drop is taken, so such a drag is refused.
bool takesDrag(bool takesFiles, Qt::DropActions offered);

}  // namespace quillmote
