#pragma once

#include <QList>
#include <QUrl>

class QObject;

namespace quillmote {

// Asks the desktop's file manager to show the files selected, in order
// (org.freedesktop.FileManager1.ShowItems on the session bus). When no file manager answers,
// opens `folder` instead. Returns at once; `context` owns the pending call.
void revealFiles(const QList<QUrl>& files, const QUrl& folder, QObject* context);

}  // namespace quillmote
