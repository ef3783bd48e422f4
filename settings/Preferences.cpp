#include "settings/Preferences.h"

#include "core/FileError.h"
#include "settings/TargetSize.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

#include <cmath>

namespace quillmote::Preferences {

namespace {

// The whole file is one JSON object; anything else counts as damaged and reads as empty.
QJsonObject parse(const QByteArray& bytes) {
    QJsonParseError error{};
    const auto document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return {};
    }
    return document.object();
}

QJsonObject readStore() {
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return parse(file.readAll());
}

void replaceStore(const QJsonObject& store) {
    const auto path = filePath();
    if (!QDir().mkpath(QFileInfo(path).path())) {
        throw FileError::of(FileError::Code::WriteUnknown);
    }
    // QSaveFile writes a temporary file beside the old one and renames it over it on commit;
    // without its direct-write fallback a failure anywhere leaves the old file untouched.
    QSaveFile file(path);
    const auto bytes = QJsonDocument(store).toJson(QJsonDocument::Indented);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        throw FileError::of(file.error() == QFileDevice::ResourceError ? FileError::Code::OutOfSpace
                                                                       : FileError::Code::WriteUnknown);
    }
}

}  // namespace

QString filePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Quillmote/preferences.json");
}

std::optional<QJsonValue> value(const QString& key) {
    const auto store = readStore();
    const auto it = store.constFind(key);
    if (it == store.constEnd()) {
        return std::nullopt;
    }
    return it.value();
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

std::optional<bool> boolean(const QString& key) {
    const auto v = value(key);
    if (!v || !v->isBool()) {
        return std::nullopt;
    }
    return v->toBool();
}

bool keepText() {
    return boolean(keepTextKey).value_or(false);
}

bool mixedPages() {
    return boolean(mixedPagesKey).value_or(false);
}

bool fitUnder() {
    return boolean(fitUnderKey).value_or(false);
}

std::optional<std::int64_t> targetSize() {
    const auto bytes = number(targetSizeKey);
    if (!bytes || std::trunc(*bytes) != *bytes || *bytes < static_cast<double>(TargetSize::minimum) ||
        *bytes > static_cast<double>(TargetSize::maximum)) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(*bytes);
}

void write(const QList<Entry>& entries) {
    // A file that is there but cannot be read holds preferences all the same; replacing it
    // with the new keys alone would lose the others.
    if (QFileInfo::exists(filePath()) && !QFileInfo(filePath()).isReadable()) {
        throw FileError::of(FileError::Code::NoPermission);
    }
    auto store = readStore();
    for (const auto& [key, v] : entries) {
        store.insert(key, v);
    }
    replaceStore(store);
}

}  // namespace quillmote::Preferences
