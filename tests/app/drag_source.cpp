// A drag source of another application, as a file manager is one: its window, pressed, drags
// one file offering the given actions and proposing one of them, prints the action the drop
// target told it, and, told to move, deletes the file as a file manager finishing a move does.
//
// Run as: drag_source FILE OFFERED PROPOSED, actions written as copy, move or link, several
// offered joined by commas.

#include <QDrag>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QRasterWindow>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <optional>

namespace {

std::optional<Qt::DropAction> actionNamed(const QString& name) {
    if (name == QLatin1String("copy")) {
        return Qt::CopyAction;
    }
    if (name == QLatin1String("move")) {
        return Qt::MoveAction;
    }
    if (name == QLatin1String("link")) {
        return Qt::LinkAction;
    }
    return std::nullopt;
}

const char* nameOf(Qt::DropAction action) {
    switch (action) {
        case Qt::CopyAction:
            return "copy";
        case Qt::MoveAction:
            return "move";
        case Qt::LinkAction:
            return "link";
        default:
            return "ignore";
    }
}

class SourceWindow : public QRasterWindow {
public:
    SourceWindow(QString file, Qt::DropActions offered, Qt::DropAction proposed)
        : file_(std::move(file)), offered_(offered), proposed_(proposed) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(QRect(QPoint(), size()), QColor(200, 60, 60));
    }

    void mousePressEvent(QMouseEvent*) override {
        auto* drag = new QDrag(this);
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(file_)});
        drag->setMimeData(data);
        const Qt::DropAction told = drag->exec(offered_, proposed_);
        std::printf("told %s\n", nameOf(told));
        std::fflush(stdout);
        if (told == Qt::MoveAction) {
            QFile::remove(file_);
        }
        QTimer::singleShot(1500, [] { QGuiApplication::quit(); });
    }

private:
    QString file_;
    Qt::DropActions offered_;
    Qt::DropAction proposed_;
};

}  // namespace

int main(int argc, char* argv[]) {
    QGuiApplication application(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    if (arguments.size() != 4) {
        std::fprintf(stderr, "usage: drag_source FILE OFFERED PROPOSED\n");
        return 2;
    }
    Qt::DropActions offered;
    for (const QString& name : arguments.at(2).split(QLatin1Char(','))) {
        const auto action = actionNamed(name);
        if (!action) {
            std::fprintf(stderr, "unknown action %s\n", qPrintable(name));
            return 2;
        }
        offered |= *action;
    }
    const auto proposed = actionNamed(arguments.at(3));
    if (!proposed) {
        std::fprintf(stderr, "unknown action %s\n", qPrintable(arguments.at(3)));
        return 2;
    }
    SourceWindow window(arguments.at(1), offered, *proposed);
    window.setTitle(QStringLiteral("drag source"));
    window.resize(160, 160);
    window.show();
    return QGuiApplication::exec();
}
