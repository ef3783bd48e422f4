/*
 * Turns the signals of a batch into lines of text. Each connected lambda formats one line, the
 * phase through the two describe overloads, and appends it to the shared list. Nothing is logged
 * for state set before the log was constructed.
 */
#pragma once

// Records the notifications of a batch as short lines, in the order observers receive them,
// so that a test can compare a whole run with the order it must have: the phase and the
// results as they are about to change, the other properties once stored.

#include "batch/Batch.h"

#include <QFileInfo>
#include <QObject>
#include <QStringList>

inline QString describe(const quillmote::Problem& problem) {
    using Kind = quillmote::Problem::Kind;
    switch (problem.kind) {
        case Kind::OriginalSmaller:
            // Sizes of 5000 and 4000 give "originalSmaller 5000 4000".
            return QStringLiteral("originalSmaller %1 %2")
                .arg(problem.sizes.original)
                .arg(problem.sizes.copy);
        case Kind::Locked:
            return QStringLiteral("locked");
        case Kind::WrongPassword:
            return QStringLiteral("wrongPassword");
        case Kind::NotPDF:
            return QStringLiteral("notPDF");
        case Kind::Unreadable:
            return QStringLiteral("unreadable");
        case Kind::PageTooLarge:
            return QStringLiteral("pageTooLarge");
        case Kind::DiskFull:
            return QStringLiteral("diskFull");
    }
    // Reached only by a kind without a case above; its phase line is then a bare "problem ".
    return {};
}

inline QString describe(const quillmote::Phase& phase) {
    if (phase.isIdle())
        return QStringLiteral("idle");
    if (phase.isChecking())
        return QStringLiteral("checking");
    // The pointer is null in other phases. Only the page counts are written, as in "compressing
    // 3/10".
    if (const auto* c = phase.compressing())
        return QStringLiteral("compressing %1/%2").arg(c->done).arg(c->pageCount);
    if (const auto* p = phase.problem())
        return QStringLiteral("problem ") + describe(*p);
    // What is left after the tests above counts as finished, so a new kind of phase needs its own
    // test before this line.
    return QStringLiteral("finished");
}

class BatchLog {
public:
    // The connections have no context object and capture this, so the log must stay alive and in
    // place for as long as the batch can emit.
    explicit BatchLog(quillmote::Batch& batch) {
        using quillmote::Batch;
        // Captured by value below, since this local is gone when the signals arrive.
        auto add = [this](QString line) { lines.append(std::move(line)); };
        QObject::connect(&batch, &Batch::phaseWillChange,
                         [add](const quillmote::Phase& p) { add(describe(p)); });
        QObject::connect(&batch, &Batch::filesChanged,
                         [add, &batch] { add(QStringLiteral("files %1").arg(batch.files().size())); });
        QObject::connect(&batch, &Batch::indexChanged,
                         [add, &batch] { add(QStringLiteral("index %1").arg(batch.index())); });
        QObject::connect(&batch, &Batch::resultsWillChange, [add](const QList<quillmote::SavedPDF>& r) {
            add(QStringLiteral("results %1").arg(r.size()));
        });
        QObject::connect(&batch, &Batch::qualityChanged, [add, &batch] {
            add(QStringLiteral("quality %1").arg(batch.quality().rawValue()));
        });
        QObject::connect(&batch, &Batch::saveFailureChanged, [add, &batch] {
            const auto& f = batch.saveFailure();
            // One arg call fills both places at once, so a "%2" in a file name stays as it is.
            add(f ? QStringLiteral("saveFailure %1|%2").arg(f->file, f->folder)
                  : QStringLiteral("saveFailure none"));
        });
    }

    QStringList lines;
};
