#pragma once

// The per-user preference store: one JSON object in $XDG_CONFIG_HOME/Quillmote/preferences.json,
// so that a stored number stays a number and a string stays a string. Every read parses the
// file afresh and never writes it.
//
// QSettings with a registered JSON format was the first choice, but it keeps the parsed file
// in a process-wide cache that it reloads only when the file's size or millisecond mtime
// changed, so a change by another process could go unseen by the next read and be undone
// by the next write. Reading the small file on every call avoids both.

#include <QJsonValue>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>
#include <utility>

namespace quillmote::Preferences {

inline const QString qualityKey = QStringLiteral("quality");
inline const QString customDPIKey = QStringLiteral("customDPI");
inline const QString customJPEGKey = QStringLiteral("customJPEG");
inline const QString outputBookmarkKey = QStringLiteral("outputBookmark");
inline const QString outputNameKey = QStringLiteral("outputName");
// The folder of the PDFs chosen last, where the next open panel starts.
inline const QString pdfFolderKey = QStringLiteral("pdfFolder");
// "Keep text and links".
inline const QString keepTextKey = QStringLiteral("keepText");
// "Pictures only where smaller".
inline const QString mixedPagesKey = QStringLiteral("mixedPages");
// "Fit under" chosen in place of the preset, and the size in bytes it fits under; the preset
// stays stored beside them for when the user goes back to it.
inline const QString fitUnderKey = QStringLiteral("fitUnder");
inline const QString targetSizeKey = QStringLiteral("targetSize");

// Read from the environment on every call.
QString filePath();

// The stored value, or none when the key is absent. A damaged or unreadable file holds no keys.
std::optional<QJsonValue> value(const QString& key);
// The stored value when it is a JSON number (integer or fractional), else none.
std::optional<double> number(const QString& key);
// The stored value when it is a JSON string, else none.
std::optional<QString> string(const QString& key);
// The stored value when it is a JSON boolean, else none.
std::optional<bool> boolean(const QString& key);

// "Keep text and links": whether copies carry their source's text. Off unless stored as true,
// so that a copy is pictures only until the user asks for more.
bool keepText();
// "Pictures only where smaller": whether a copy may keep pages as they are where that is
// smaller. Off unless stored as true, so that every page of a copy is a picture by default.
bool mixedPages();
// "Fit under": off unless stored as true.
bool fitUnder();
// The size "Fit under" fits under, when the store holds a whole number of bytes the settings
// window could have stored (TargetSize's range); else none, and "Fit under" has no size.
std::optional<std::int64_t> targetSize();

using Entry = std::pair<QString, QJsonValue>;

// Stores the entries together with the other keys as the file holds them now, replacing the
// file atomically: a crash mid-write keeps the previous preferences. Throws FileError when
// the file cannot be read back or written, and the file is then unchanged.
void write(const QList<Entry>& entries);
inline void write(const QString& key, const QJsonValue& v) {
    write({{key, v}});
}

}  // namespace quillmote::Preferences
