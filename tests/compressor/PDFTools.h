#pragma once

// Independent readers of the engine's output: qpdf and poppler's tools, and TurboJPEG for
// the pixels of an extracted page image.

#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <vector>

namespace quillmote::testing {

// Runs a program to its end; fails the current test when it cannot be started.
struct ToolRun {
    int exitCode = -1;
    QString output;  // stdout and stderr together
};
ToolRun runTool(const QString& program, const QStringList& arguments);

// qpdf --check passes without errors or warnings.
bool qpdfAccepts(const QString& pdf, QString* report = nullptr);
// The page count qpdf reads, or -1 when it cannot.
int qpdfPageCount(const QString& pdf);

struct ListedImage {
    int page = 0;
    int width = 0;
    int height = 0;
    QString encoding;  // "jpeg" for /DCTDecode
    int components = 0;
    friend bool operator==(const ListedImage&, const ListedImage&) = default;
};
// The images pdfimages -list reports, in page order.
std::vector<ListedImage> listedImages(const QString& pdf);

// Every page's size in points, as pdfinfo reports it.
std::vector<QSizeF> pageSizes(const QString& pdf);

// The JPEG of `page` (1-based) as pdfimages extracts it, unchanged.
QByteArray extractedJPEG(const QString& pdf, int page, const QString& scratchFolder);

// The share of the source's words, counted with their repetitions, that the copy's text has.
double wordAgreement(const QStringList& source, const QStringList& copy);

// A decoded RGB picture.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;

    bool isRed(double fx, double fy) const;  // at the fraction (fx, fy) of width and height
    bool isWhite(double fx, double fy) const;
};
Picture decodeJPEG(const QByteArray& jpeg);

}  // namespace quillmote::testing
