// The main window's frame intervals while it is idle and while a batch runs, from
// QQuickWindow::frameSwapped, for bench/window/run.
//
//   quillmote-bench-frames OUTPUT-FOLDER IDLE-SECONDS ROUNDS PDF...
//
// Shows the window's card as the application does, with a small item turning in its corner
// so that a frame is drawn whenever the render loop can draw one. It takes the frame
// intervals for IDLE-SECONDS with nothing to do, then runs ROUNDS batches of the PDFs, one
// after another, at the Balanced preset (copies go into OUTPUT-FOLDER) and takes them
// while the batches run.
// Prints one line per span (frames, median, 99th percentile and longest interval in ms),
// and a line for every progress the window is shown, with its time since the batch began.

#include "batch/Batch.h"
#include "settings/BatchSettings.h"
#include "settings/Quality.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <vector>

Q_IMPORT_QML_PLUGIN(Quillmote_BatchPlugin)
Q_IMPORT_QML_PLUGIN(Quillmote_MotionPlugin)
Q_IMPORT_QML_PLUGIN(Quillmote_WindowPlugin)

using namespace quillmote;
using Clock = std::chrono::steady_clock;

namespace {

const char* windowQML = R"(
import QtQuick
import QtQuick.Window
import Quillmote.Batch
import Quillmote.Window

Window {
    id: window
    required property Batch batch
    width: 440
    height: 404
    visible: true
    color: "transparent"
    flags: Qt.Window | Qt.FramelessWindowHint

    ContentView {
        anchors.fill: parent
        batch: window.batch
    }
    Rectangle {
        width: 6
        height: 6
        color: "grey"
        RotationAnimation on rotation {
            from: 0
            to: 360
            duration: 1000
            loops: Animation.Infinite
        }
    }
}
)";

// Frame swaps as they come, from the render thread.
class FrameTimes {
public:
    void swapped() {
        const std::lock_guard lock(mutex_);
        times_.push_back(Clock::now());
    }
    // The intervals between the swaps since the last call, in milliseconds.
    std::vector<double> takeIntervals() {
        const std::lock_guard lock(mutex_);
        std::vector<double> intervals;
        for (std::size_t i = 1; i < times_.size(); ++i)
            intervals.push_back(std::chrono::duration<double, std::milli>(times_[i] - times_[i - 1]).count());
        times_.clear();
        return intervals;
    }

private:
    std::mutex mutex_;
    std::vector<Clock::time_point> times_;
};

double percentile(std::vector<double> values, double fraction) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[at];
}

void print(const char* span, const std::vector<double>& intervals, double seconds) {
    std::printf("span=%s seconds=%.2f frames=%zu median_ms=%.2f p99_ms=%.2f max_ms=%.2f\n", span, seconds,
                intervals.size(), percentile(intervals, 0.5), percentile(intervals, 0.99),
                intervals.empty() ? 0.0 : *std::max_element(intervals.begin(), intervals.end()));
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    const QStringList args = application.arguments();
    if (args.size() < 5) {
        std::fprintf(stderr, "usage: %s OUTPUT-FOLDER IDLE-SECONDS ROUNDS PDF...\n", argv[0]);
        return 2;
    }
    const QString folder = QDir(args[1]).absolutePath();
    const int idleSeconds = args[2].toInt();
    const int rounds = std::max(1, args[3].toInt());
    QList<QUrl> files;
    for (const QString& path : args.mid(4))
        files.append(QUrl::fromLocalFile(QDir(path).absolutePath()));

    QQuickStyle::setStyle(QStringLiteral("Fusion"));
    Batch batch([folder] { return folder; }, [folder] { return QFileInfo(folder).fileName(); });
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.setInitialProperties({{QStringLiteral("batch"), QVariant::fromValue(&batch)}});
    engine.loadData(windowQML);
    auto* window = engine.rootObjects().isEmpty()
                       ? nullptr
                       : qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    if (!window)
        return 1;

    FrameTimes frames;
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window, [&frames] { frames.swapped(); }, Qt::DirectConnection);

    auto started = Clock::now();
    const auto seconds = [&] { return std::chrono::duration<double>(Clock::now() - started).count(); };
    std::vector<double> batchIntervals;
    double batchSeconds = 0;
    std::int64_t pages = 0;
    int round = 0;
    const auto startRound = [&] {
        frames.takeIntervals();
        started = Clock::now();
        batch.start(files, BatchSettings::of(Quality::balanced));
    };
    QObject::connect(&batch, &Batch::phaseChanged, &batch, [&] {
        if (const auto* compressing = batch.phase().compressing()) {
            if (compressing->done == compressing->pageCount)
                pages += compressing->pageCount;
            std::printf("progress round=%d seconds=%.2f done=%lld count=%lld\n", round + 1, seconds(),
                        static_cast<long long>(compressing->done),
                        static_cast<long long>(compressing->pageCount));
        }
        if (!batch.phase().isFinished() && !batch.phase().isProblem())
            return;
        const std::vector<double> intervals = frames.takeIntervals();
        batchIntervals.insert(batchIntervals.end(), intervals.begin(), intervals.end());
        batchSeconds += seconds();
        std::printf("round=%d outcome=%s seconds=%.2f\n", round + 1,
                    batch.phase().isFinished() ? "finished" : "problem", seconds());
        if (++round < rounds) {
            // A copy no smaller than its source stops the batch at a problem: the pages were
            // all rendered and written all the same.
            QTimer::singleShot(0, &batch, [&] {
                batch.clear();
                startRound();
            });
            return;
        }
        print("batch", batchIntervals, batchSeconds);
        std::printf("pages=%lld pages_per_second=%.1f\n", static_cast<long long>(pages),
                    static_cast<double>(pages) / batchSeconds);
        QCoreApplication::quit();
    });
    // A second for the window to appear and settle before the idle span begins.
    QTimer::singleShot(1000, &batch, [&] {
        frames.takeIntervals();
        started = Clock::now();
        QTimer::singleShot(idleSeconds * 1000, &batch, [&] {
            print("idle", frames.takeIntervals(), seconds());
            startRound();
        });
    });
    return application.exec();
}
