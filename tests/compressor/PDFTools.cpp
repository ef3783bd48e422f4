/*
 * Checks PDFs with programs separate from the engine and parses their printed text into values.
 * Most functions here go through runTool, which merges both output streams, so a tool's warnings
 * land in the same text as its results. Page images take a second path: extractedJPEG gets the
 * bytes, decodeJPEG turns them into RGB, and Picture's colour tests sample points of that.
 */
#include "tests/compressor/PDFTools.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <turbojpeg.h>

#include <map>

namespace quillmote::testing {

ToolRun runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // The two-minute limit applies to finishing. qFail only marks the test as failed and does not
    // leave it, so callers go on with an exit code of -1 and empty output.
    if (!process.waitForStarted() || !process.waitForFinished(120000)) {
        QTest::qFail(qPrintable(program + " did not run"), __FILE__, __LINE__);
        return {};
    }
    // A crashed program has no meaningful exit code, so it is reported as -1 too.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAll())};
}

bool qpdfAccepts(const QString& pdf, QString* report) {
    const ToolRun run = runTool("qpdf", {"--check", pdf});
    if (report)
        *report = run.output;
    return run.exitCode == 0 && !run.output.contains("WARNING") && !run.output.contains("ERROR");
}

int qpdfPageCount(const QString& pdf) {
    const ToolRun run = runTool("qpdf", {"--show-npages", pdf});
    bool ok = false;
    // The whole output must be one number: a warning merged into it makes the conversion fail and
    // the result -1.
    const int count = run.output.trimmed().toInt(&ok);
    return run.exitCode == 0 && ok ? count : -1;
}

std::vector<ListedImage> listedImages(const QString& pdf) {
    const ToolRun run = runTool("pdfimages", {"-list", pdf});
    std::vector<ListedImage> images;
    const QStringList lines = run.output.split('\n', Qt::SkipEmptyParts);
    // The first two lines are the column titles and the ruler beneath them.
    for (const QString& line : lines.mid(2)) {
        const QStringList f = line.simplified().split(' ');
        if (f.size() < 9)
            continue;
        // Columns are page, num, type, width, height, color, comp, bpc, enc. A row starting "1 0
        // image 1275 1650 rgb 3 8 jpeg" gives page 1, 1275 x 1650, "jpeg", 3 components.
        images.push_back({f[0].toInt(), f[3].toInt(), f[4].toInt(), f[8], f[6].toInt()});
    }
    return images;
}

std::vector<QSizeF> pageSizes(const QString& pdf) {
    // Given a page range, pdfinfo prints one size line per page; the high upper bound covers long
    // documents.
    const ToolRun run = runTool("pdfinfo", {"-f", "1", "-l", "100000", pdf});
    static const QRegularExpression size(R"(Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts)");
    std::vector<QSizeF> sizes;
    for (auto it = size.globalMatch(run.output); it.hasNext();) {
        const auto m = it.next();
        sizes.emplace_back(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    return sizes;
}

QByteArray extractedJPEG(const QString& pdf, int page, const QString& scratchFolder) {
    const QString prefix = QDir(scratchFolder).filePath("extracted");
    const QString number = QString::number(page);
    runTool("pdfimages", {"-j", "-f", number, "-l", number, pdf, prefix});
    // Numbering starts at 000 in each run, so this is the first image of the page. An image that
    // is not a JPEG gets another extension, and the result is then empty.
    QFile file(prefix + "-000.jpg");
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    // Removed so that a later call with the same folder cannot read this page's image as its own.
    file.remove();
    return bytes;
}

Picture decodeJPEG(const QByteArray& jpeg) {
    Picture picture;
    tjhandle decoder = tjInitDecompress();
    const auto* data = reinterpret_cast<const unsigned char*>(jpeg.constData());
    const auto size = static_cast<unsigned long>(jpeg.size());
    int subsampling = 0;
    int colourspace = 0;
    if (tjDecompressHeader3(decoder, data, size, &picture.width, &picture.height, &subsampling,
                            &colourspace) == 0) {
        picture.rgb.resize(static_cast<std::size_t>(picture.width) * picture.height * 3);
        // The pitch of 0 means tightly packed rows of width * 3 bytes, matching the buffer and
        // pixelAt's indexing. On failure the picture is reset to empty, for which both colour
        // tests return false.
        if (tjDecompress2(decoder, data, size, picture.rgb.data(), picture.width, 0, picture.height, TJPF_RGB,
                          0) != 0)
            picture = {};
    }
    tjDestroy(decoder);
    return picture;
}

namespace {

// Needs a non-empty picture. The clamp keeps a fraction of 1.0 inside: at width 100 it gives 100,
// clamped to column 99.
const unsigned char* pixelAt(const Picture& p, double fx, double fy) {
    const int x = std::clamp(static_cast<int>(fx * p.width), 0, p.width - 1);
    const int y = std::clamp(static_cast<int>(fy * p.height), 0, p.height - 1);
    return p.rgb.data() + (static_cast<std::size_t>(y) * p.width + x) * 3;
}

}  // namespace

bool Picture::isRed(double fx, double fy) const {
    if (rgb.empty())
        return false;
    const unsigned char* px = pixelAt(*this, fx, fy);
    // The margins leave room for the small colour shifts of JPEG compression.
    return px[0] > 200 && px[1] < 60 && px[2] < 60;
}

bool Picture::isWhite(double fx, double fy) const {
    if (rgb.empty())
        return false;
    const unsigned char* px = pixelAt(*this, fx, fy);
    return px[0] > 235 && px[1] > 235 && px[2] > 235;
}

// Each word of the copy can match only once, and order is ignored. Source "a a b" against copy "a
// b b" finds one a and one b, so 2/3. Extra words in the copy cost nothing, and an empty source
// counts as full agreement.
double wordAgreement(const QStringList& source, const QStringList& copy) {
    std::map<QString, int> available;
    for (const QString& word : copy)
        ++available[word];
    int found = 0;
    for (const QString& word : source) {
        if (available[word] > 0) {
            --available[word];
            ++found;
        }
    }
    return source.isEmpty() ? 1.0 : static_cast<double>(found) / static_cast<double>(source.size());
}

}  // namespace quillmote::testing
