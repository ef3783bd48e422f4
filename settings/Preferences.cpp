#include "settings/Preferences.h"

#include "batch/BatchTypes.h"

#include <QFile>
#include <QIODevice>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QStandardPaths>
#include <QVariant>

namespace quillmote::Preferences {

namespace {

// The whole file is one JSON object; anything else counts as damaged and reads as empty.
std::optional<QJsonObject> parse(const QByteArray& bytes) {
    QJsonParseError error{};
    const auto document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return std::nullopt;
    }
    return document.object();
}

// QSettings keeps the QJsonValue itself in its map, so the JSON type survives the round trip.
bool readJson(QIODevice& device, QSettings::SettingsMap& map) {
    const auto object = parse(device.readAll());
    if (!object) {
        return false;
    }
    for (auto it = object->begin(); it != object->end(); ++it) {
        map.insert(it.key(), QVariant::fromValue(it.value()));
    }
    return true;
}

bool writeJson(QIODevice& device, const QSettings::SettingsMap& map) {
    QJsonObject object;
    for (auto it = map.begin(); it != map.end(); ++it) {
        object.insert(it.key(), QJsonValue::fromVariant(it.value()));
    }
    const auto bytes = QJsonDocument(object).toJson(QJsonDocument::Indented);
    return device.write(bytes) == bytes.size();
}

QSettings::Format jsonFormat() {
    static const auto format = QSettings::registerFormat(QStringLiteral("json"), readJson, writeJson);
    return format;
}

// QSettings writes through QSaveFile and reports failures only through a sticky status that
// a damaged file has already set, so a write counts as done only when the file reads back
// with the new entries.
bool fileHolds(const QList<Entry>& entries) {
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const auto object = parse(file.readAll());
    if (!object) {
        return false;
    }
    for (const auto& [key, v] : entries) {
        if (!object->contains(key) || object->value(key) != v) {
            return false;
        }
    }
    return true;
}

using Previous = std::pair<QString, std::optional<QVariant>>;

// A failed sync leaves the new values pending in QSettings' shared cache, where later readers
// in this process would see them and the next successful write would store them. Putting the
// previous values back keeps the store as it reads on disk.
void restore(QSettings& settings, const QList<Previous>& previous) {
    for (const auto& [key, v] : previous) {
        if (v) {
            settings.setValue(key, *v);
        } else {
            settings.remove(key);
        }
    }
}

}  // namespace

QString filePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Quillmote/preferences.json");
}

std::optional<QJsonValue> value(const QString& key) {
    const QSettings settings(filePath(), jsonFormat());
    if (!settings.contains(key)) {
        return std::nullopt;
    }
    return QJsonValue::fromVariant(settings.value(key));
}

std::optional<double> number(const QString& key) {
    const auto v = value(key);
    if (!v || !v->isDouble()) {
        return std::nullopt;
    }
    return v->toDouble();
}

std::optional<QString> string(const QString& key) {
    const auto v = value(key);
    if (!v || !v->isString()) {
        return std::nullopt;
    }
    return v->toString();
}

void write(const QList<Entry>& entries) {
    QSettings settings(filePath(), jsonFormat());
    QList<Previous> previous;
    for (const auto& [key, v] : entries) {
        previous.append({key, settings.contains(key) ? std::optional(settings.value(key)) : std::nullopt});
        settings.setValue(key, QVariant::fromValue(v));
    }
    settings.sync();
    if (fileHolds(entries)) {
        return;
    }
    restore(settings, previous);
    throw FileError::of(FileError::Code::writeUnknown);
}

}  // namespace quillmote::Preferences
