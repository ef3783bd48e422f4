#pragma once

// Runs one batch without a window and reports it: a line per finished file, a copy on
// standard output, a problem or a save failure on standard error, and a live progress line
// when standard error is a terminal. A problem skips to the next file, as "Skip File" does; a
// save failure ends the batch, as in the window. A file that needs a password is tried again
// with the one given, if any, as "Enter Password…" does.

#include "batch/Batch.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdio>
#include <optional>

namespace quillmote::compress {

// How the run words what it reports.
struct Reporting {
    // The --output folder as the user typed it; none for the stored folder, which a save
    // failure names as the window does.
    std::optional<QString> givenFolder;
    // Whether the lines carry what went wrong underneath: those details are in English.
    bool details = true;
};

// The line of a copy: its path, its sizes and, in brackets, what a mixed copy did with its
// pages and what a copy fitted under a size was made at or that it could not fit.
QByteArray copyLine(const SavedPDF& result);

class CompressRun : public QObject {
    Q_OBJECT

public:
    // After a signal that interrupts the run, the shell's status for it: 128 + its number.
    enum ExitCode { AllCopied = 0, SomeFailed = 1, Usage = 2, Interrupted = 128 };

    // `folderName` names the folder that `openFolder` opens when it cannot be opened.
    CompressRun(Batch::OpenFolder openFolder, Batch::FolderName folderName, Reporting reporting,
                QObject* parent = nullptr);

    // Starts the batch; finished() follows once it has ended and its run task wound down.
    void start(const QList<QUrl>& files, const BatchSettings& settings);
    // The password to try on each file that needs one.
    void tryOnLockedFiles(Password password);
    // Cancels the batch after the page in hand; the run ends with Interrupted + signal.
    void interrupt(int signal);

    // The live line for `file` while the batch checks or compresses it: its pages done, or
    // that the size its copy fits under is being found; empty in any other phase.
    static QString progressLine(const Phase& phase, const QString& file);

signals:
    void finished(int exitCode);

private:
    void phaseChanged();
    void resultAdded();
    void saveFailed();
    void end();
    QByteArray problemLine(const Problem& problem) const;
    QString withDetails(const QString& line, const QString& reason) const;
    void printLine(std::FILE* stream, const QByteArray& line);
    void showProgress(const QString& text);
    QString currentFile() const;

    Batch batch_;
    const Reporting reporting_;
    Password password_;
    bool progressShown_ = false;
    bool anyFailed_ = false;
    int interruptedBy_ = 0;
    bool ending_ = false;
    const bool terminal_;
};

}  // namespace quillmote::compress
