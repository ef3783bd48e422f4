#pragma once

// The per-user preference store: one JSON file in the user's config folder, reached through
// QSettings with a JSON format of our own so that a stored number stays a number and a
// string stays a string. Every read goes back to the file (a fresh QSettings syncs from disk),
// so nothing is cached across calls, and reading never writes.

#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace quillmote::Preferences {

inline const QString qualityKey = QStringLiteral("quality");
inline const QString customDPIKey = QStringLiteral("customDPI");
inline const QString customJPEGKey = QStringLiteral("customJPEG");
inline const QString outputBookmarkKey = QStringLiteral("outputBookmark");
inline const QString outputNameKey = QStringLiteral("outputName");

// $XDG_CONFIG_HOME/Quillmote/preferences.json, read from the environment on every call.
QString filePath();

// The stored value, or none when the key is absent. A damaged or unreadable file holds no keys.
std::optional<QJsonValue> value(const QString& key);
// The stored value when it is a JSON number (integer or fractional), else none.
std::optional<double> number(const QString& key);
// The stored value when it is a JSON string, else none.
std::optional<QString> string(const QString& key);

using Entry = std::pair<QString, QJsonValue>;

// Stores the entries together, replacing the file atomically so that a crash mid-write
// keeps the previous preferences. Throws FileError when the file cannot be written; the
// store then still reads as it did before the call.
void write(const QList<Entry>& entries);
inline void write(const QString& key, const QJsonValue& v) {
    write({{key, v}});
}

}  // namespace quillmote::Preferences
