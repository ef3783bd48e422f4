#pragma once

// Draws the content of PDFPreviewImage. The item is larger than the icon's square by
// shadowMargin on each side, so that the thumbnail's shadow is not cut off.

#include <QtQml/qqmlregistration.h>
#include <QImage>
#include <QQuickPaintedItem>

namespace quillmote {

class PreviewArtwork : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QImage image READ image WRITE setImage RESET resetImage NOTIFY imageChanged)
    Q_PROPERTY(bool hasImage READ hasImage NOTIFY imageChanged)
    Q_PROPERTY(qreal shadowMargin READ shadowMargin CONSTANT)

public:
    explicit PreviewArtwork(QQuickItem* parent = nullptr);

    const QImage& image() const { return image_; }
    void setImage(const QImage& image);
    void resetImage() { setImage({}); }
    bool hasImage() const { return !image_.isNull(); }
    static constexpr qreal shadowMargin() { return 4; }

    void paint(QPainter* painter) override;

signals:
    void imageChanged();

private:
    QImage image_;
};

}  // namespace quillmote
