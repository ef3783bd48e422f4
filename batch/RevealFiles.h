#pragma once

#include <QList>
#include <QUrl>

#include <functional>

class QObject;

namespace quillmote {

// Asks the desktop's file manager to show the files selected, in order
// (org.freedesktop.FileManager1.ShowItems on the session bus). When no file manager answers,
// opens `folder` instead (xdg-open), and calls `unshown` when that fails too, so that the
// user can be told. Returns at once; `context` owns the pending call.
void revealFiles(const QList<QUrl>& files, const QUrl& folder, QObject* context,
                 std::function<void()> unshown);

}  // namespace quillmote
