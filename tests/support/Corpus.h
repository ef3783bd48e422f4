#pragma once

// The real-world PDFs are not part of the repository: they sit in the folder the build's
// QUILLMOTE_CORPUS_DIR names, beside the checkout by default, and a clone on its own has
// none. A test that reads them skips, naming the folder it looked for, so that the rest of
// its program still runs on the project's own fixtures.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTest>

namespace corpus {

inline QString folder() {
    return QDir::cleanPath(QStringLiteral(QUILLMOTE_CORPUS));
}
inline QString file(const QString& name) {
    return QDir(folder()).filePath(name);
}
// Whether `path` names a file of the corpus rather than one a test wrote.
inline bool holds(const QString& path) {
    return QDir::cleanPath(path).startsWith(folder() + '/');
}
inline bool present() {
    return QFileInfo(folder()).isDir();
}
inline QByteArray absence() {
    return "the corpus folder " + QFile::encodeName(folder()) + " is absent";
}

}  // namespace corpus

// Skips the current test function, or the current row of a data-driven one, when the corpus
// is absent.
#define QUILLMOTE_SKIP_WITHOUT_CORPUS()           \
    do {                                          \
        if (!corpus::present())                   \
            QSKIP(corpus::absence().constData()); \
    } while (false)
