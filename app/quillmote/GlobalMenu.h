#pragma once

// Whether the desktop shows applications' menu bars itself. Qt exports a menu bar to the
// desktop through the application menu registrar on the session bus; without one there is no
// global menu, and the File menu lives in the window's shortcuts and context menu alone.

#include <QtQml/qqmlregistration.h>
#include <QObject>

namespace quillmote {

class GlobalMenu : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool available READ available CONSTANT)

public:
    explicit GlobalMenu(QObject* parent = nullptr);

    bool available() const { return available_; }

private:
    bool available_;
};

}  // namespace quillmote
