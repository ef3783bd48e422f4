/*
 * Feeds a results grid from one of two lists: the results of a running departure, or else the
 * batch's own. Signals from the batch and the motion lead to showCurrent(), which picks the list
 * and hands it to show(); that compares it with results_ and inserts rows, resets the model or
 * leaves it alone. data() then answers from results_, except for the landing, which it asks of the
 * motion on each read. A landing change therefore only has to announce LandingRole for the rows
 * concerned.
 */
#include "window/results/ResultsModel.h"

#include "texts/FitTexts.h"
#include "texts/SizesTexts.h"
#include "window/results/ListGrowth.h"

#include <QCoreApplication>
#include <QQmlEngine>

namespace quillmote {

QString tileAccessibleName(const SavedPDF& result) {
    // Both values go into one arg() call, so a file name that itself contains "%2" is not taken
    // for a placeholder.
    QString name = QCoreApplication::translate("SavedPDFTile", "%1, %2, Ready")
                       .arg(result.url.fileName(), texts::spokenSizes(result.sizes));
    for (const QString& more :
         {texts::mixedPagesSummary(result.mixed), texts::fitSummary(result.fit, result.sizes.copy),
          texts::unlockedNote(result.unlocked)}) {
        // Texts that do not apply are empty and skipped, which keeps stray commas out of the
        // spoken name.
        if (!more.isEmpty())
            name += QStringLiteral(", ") + more;
    }
    return name;
}

// The encoded URL is plain ASCII, so Latin-1 loses nothing: a space in a file name arrives here as
// "%20".
QString uriListEntry(const QUrl& url) {
    return QString::fromLatin1(url.toEncoded()) + QStringLiteral("\r\n");
}

ResultsModel::ResultsModel(QObject* parent)
    : QAbstractListModel(parent), batch_(*this, [this](Batch& next) {
          connect(&next, &Batch::resultsChanged, this, &ResultsModel::showCurrent);
      }) {}

void ResultsModel::setBatch(Batch* batch) {
    if (!batch_.set(batch)) {
        return;
    }
    showCurrent();
    emit batchChanged();
}

void ResultsModel::followMotion(ContentMotion& motion) {
    connect(&motion, &ContentMotion::departureChanged, this, &ResultsModel::showCurrent);
    connect(&motion, &ContentMotion::landingChanged, this, &ResultsModel::landingChanged);
}

void ResultsModel::setMotion(ContentMotion* motion) {
    if (!motion_.set(motion)) {
        return;
    }
    showCurrent();
    // The rows may have stayed the same, but their landings now come from another motion, so views
    // must read them again. An empty model has no first or last index to name.
    if (count() > 0) {
        emit dataChanged(index(0), index(count() - 1), {LandingRole});
    }
    emit motionChanged();
}

// A departure takes precedence, so a resultsChanged during it shows the departing list again. The
// batch's list returns with the call that departureChanged makes once departure() is empty.
// Without a batch the list is empty.
void ResultsModel::showCurrent() {
    if (motion() && motion()->departure()) {
        show(motion()->departure()->results);
    } else {
        show(batch() ? batch()->results() : QList<SavedPDF>());
    }
}

void ResultsModel::landingChanged(const QUrl& url) {
    // The loop runs on after a match, so rows that share a URL are all refreshed.
    for (int row = 0; row < count(); ++row) {
        if (results_.at(row).url == url) {
            emit dataChanged(index(row), index(row), {LandingRole});
        }
    }
}

// What the tile reads of the landing: whether the flight has landed and the image it brought.
QVariant ResultsModel::landing(const QUrl& url) const {
    const auto landing = motion() ? motion()->landing(url) : std::nullopt;
    if (!landing) {
        return {};
    }
    return QVariantMap{{QStringLiteral("hasLanded"), landing->hasLanded},
                       {QStringLiteral("landedImage"), landing->landedImage}};
}

// Rows are matched by URL alone. A list that extends the current one keeps the existing rows, and
// with them their delegates; anything else resets the model.
void ResultsModel::show(const QList<SavedPDF>& results) {
    if (extendsAtEnd(results_, results,
                     [](const SavedPDF& a, const SavedPDF& b) { return a.url == b.url; })) {
        if (results.size() > results_.size()) {
            // The range is worked out while results_ still holds the old list: with 2 rows shown
            // and 5 results given, rows 2 to 4 are inserted.
            beginInsertRows({}, count(), static_cast<int>(results.size()) - 1);
            results_ = results;
            endInsertRows();
            emit countChanged();
        }
        return;
    }
    beginResetModel();
    results_ = results;
    endResetModel();
    emit countChanged();
}

int ResultsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant ResultsModel::data(const QModelIndex& index, int role) const {
    // Rejects indexes out of range or with a parent, for which at() below would have no element.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const SavedPDF& result = results_.at(index.row());
    switch (role) {
        case UrlRole:
            return result.url;
        case Qt::DisplayRole:
        case FileNameRole:
            return result.url.fileName();
        case SummaryRole:
            return texts::sizesSummary(result.sizes);
        case MixedPagesRole:
            return texts::mixedPagesSummary(result.mixed);
        case FitRole:
            return texts::fitSummary(result.fit, result.sizes.copy);
        case UnlockedRole:
            return texts::unlockedNote(result.unlocked);
        case AccessibleNameRole:
            return tileAccessibleName(result);
        case UriListRole:
            return uriListEntry(result.url);
        case LandingRole:
            return landing(result.url);
        case PreviewRole: {
            // The result's shared pointer owns the preview; QML must never collect it.
            QObject* preview = result.preview.get();
            if (preview) {
                QQmlEngine::setObjectOwnership(preview, QQmlEngine::CppOwnership);
            }
            // Without a preview this holds a null QObject pointer, which QML sees as null.
            return QVariant::fromValue(preview);
        }
        default:
            return {};
    }
}

// These names replace Qt's defaults, so QML has no "display" role, though data() still answers
// Qt::DisplayRole.
QHash<int, QByteArray> ResultsModel::roleNames() const {
    return {{UrlRole, "url"},
            {FileNameRole, "fileName"},
            {SummaryRole, "summary"},
            {MixedPagesRole, "mixedPages"},
            {FitRole, "fit"},
            {UnlockedRole, "unlocked"},
            {AccessibleNameRole, "accessibleName"},
            {PreviewRole, "preview"},
            {UriListRole, "uriList"},
            {LandingRole, "landing"}};
}

}  // namespace quillmote
