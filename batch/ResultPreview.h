#pragma once

#include <QtQml/qqmlregistration.h>
#include <QByteArray>
#include <QFuture>
#include <QImage>
#include <QObject>

#include <optional>

namespace quillmote {

// The thumbnail of a copy's first page, decoded off the main thread from the page's JPEG.
class ResultPreview : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Previews are made by the batch")
    Q_PROPERTY(QImage image READ image NOTIFY imageChanged)
    Q_PROPERTY(bool hasImage READ hasImage NOTIFY imageChanged)

public:
    explicit ResultPreview(QObject* parent = nullptr);

    QImage image() const { return image_; }
    bool hasImage() const { return !image_.isNull(); }

    // Starts decoding the JPEG in the background; returns at once. Main thread only.
    void load(const QByteArray& jpeg);

    // A thumbnail at most 112 px on its longer side, proportions kept; none when the data
    // does not decode. Runs on a background thread and touches no state.
    static QFuture<std::optional<QImage>> thumbnail(const QByteArray& data);

signals:
    void imageChanged();

private:
    void setImage(const QImage& image);
    QImage image_;
};

}  // namespace quillmote
