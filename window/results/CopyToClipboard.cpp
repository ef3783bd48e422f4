#include "window/results/CopyToClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <memory>

namespace quillmote {

void CopyToClipboard::copyFile(const QUrl& file) const {
    auto data = std::make_unique<QMimeData>();
    data->setUrls({file});
    // What GNOME's and KDE's file managers paste as a copy of the file.
    data->setData(QStringLiteral("x-special/gnome-copied-files"), "copy\n" + file.toEncoded());
    data->setText(file.toLocalFile());
    QGuiApplication::clipboard()->setMimeData(data.release());
}

}  // namespace quillmote
