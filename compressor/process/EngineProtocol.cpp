#include "compressor/process/EngineProtocol.h"

#include <QDataStream>
#include <QIODevice>

#include <cstring>
#include <tuple>
#include <type_traits>

namespace quillmote::Compressor::Protocol {

namespace {

// The fields that cross the socket, each named once: a field added to Settings or to
// Finished is one more entry here, and both sides carry it.
constexpr auto settingsFields = std::tuple{&Settings::dpi, &Settings::jpegQuality, &Settings::keepText};
constexpr auto progressFields = std::tuple{&Progress::done, &Progress::pageCount};
constexpr auto finishedFields = std::tuple{&Finished::pageCount};

constexpr std::size_t headerSize = sizeof(std::uint32_t) + sizeof(std::uint8_t);

Failure malformed(const char* what) {
    return {Failure::Kind::Internal, QStringLiteral("the engine's message is malformed: %1").arg(what)};
}

// Whole numbers travel as 64 bits, whatever their type on either side.
template <typename T>
constexpr bool isWholeNumber = std::is_integral_v<T> && !std::is_same_v<T, bool>;

template <typename T>
void put(QDataStream& stream, const T& value) {
    if constexpr (isWholeNumber<T>)
        stream << static_cast<qint64>(value);
    else
        stream << value;
}

template <typename T>
void get(QDataStream& stream, T& value) {
    if constexpr (isWholeNumber<T>) {
        qint64 wide = 0;
        stream >> wide;
        value = static_cast<T>(wide);
    } else {
        stream >> value;
    }
}

template <typename Value, typename Fields>
QByteArray write(const Value& value, const Fields& fields) {
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    std::apply([&](auto... field) { (put(stream, value.*field), ...); }, fields);
    return bytes;
}

template <typename Value, typename Fields>
Value read(const QByteArray& bytes, const Fields& fields) {
    Value value;
    QDataStream stream(bytes);
    std::apply([&](auto... field) { (get(stream, value.*field), ...); }, fields);
    if (stream.status() != QDataStream::Ok || !stream.atEnd())
        throw malformed("its fields do not match");
    return value;
}

Failure::Kind failureKind(int value) {
    using Kind = Failure::Kind;
    for (const Kind kind :
         {Kind::NotPDF, Kind::Locked, Kind::Damaged, Kind::PageTooLarge, Kind::OutOfMemory, Kind::Internal})
        if (static_cast<int>(kind) == value)
            return kind;
    throw malformed("an unknown kind of failure");
}

FileError::Code fileErrorCode(int value) {
    using Code = FileError::Code;
    for (const Code code : {Code::OutOfSpace, Code::FileExists, Code::NoSuchFile, Code::NoPermission,
                            Code::WriteUnknown, Code::Other})
        if (static_cast<int>(code) == value)
            return code;
    throw malformed("an unknown file error");
}

}  // namespace

QByteArray encode(const Frame& frame) {
    const auto size = static_cast<std::uint32_t>(frame.payload.size());
    QByteArray bytes(headerSize, Qt::Uninitialized);
    std::memcpy(bytes.data(), &size, sizeof size);
    bytes[sizeof size] = static_cast<char>(frame.type);
    return bytes + frame.payload;
}

Frame encodeSettings(const Settings& settings) {
    return {Type::Settings, write(settings, settingsFields)};
}

Frame encodeProgress(const Progress& progress) {
    return {Type::Progress, write(progress, progressFields)};
}

Frame encodeFinished(const Finished& finished) {
    return {Type::Finished, write(finished, finishedFields)};
}

Frame encodeFailure(const Failure& failure) {
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << static_cast<qint32>(failure.kind) << failure.reason;
    return {Type::Failed, bytes};
}

Frame encodeFileError(const FileError& error) {
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << static_cast<qint32>(error.code) << static_cast<qint32>(error.errnoValue);
    return {Type::FileFailed, bytes};
}

Settings decodeSettings(const Frame& frame) {
    if (frame.type != Type::Settings)
        throw malformed("settings were expected");
    return read<Settings>(frame.payload, settingsFields);
}

Message decodeMessage(const Frame& frame) {
    switch (frame.type) {
        case Type::FirstPage:
            return frame.payload;
        case Type::Progress:
            return read<Progress>(frame.payload, progressFields);
        case Type::Finished:
            return read<Finished>(frame.payload, finishedFields);
        case Type::Failed: {
            QDataStream stream(frame.payload);
            qint32 kind = 0;
            QString reason;
            stream >> kind >> reason;
            if (stream.status() != QDataStream::Ok)
                throw malformed("a failure without its reason");
            return Failure{failureKind(kind), reason};
        }
        case Type::FileFailed: {
            QDataStream stream(frame.payload);
            qint32 code = 0;
            qint32 errnoValue = 0;
            stream >> code >> errnoValue;
            if (stream.status() != QDataStream::Ok)
                throw malformed("a file error without its code");
            return FileError{fileErrorCode(code), errnoValue};
        }
        case Type::Cancelled:
            return Cancelled{};
        case Type::Settings:
        case Type::Stop:
            break;
    }
    throw malformed("a frame the engine does not send");
}

std::optional<Frame> takeFrame(QByteArray& buffer) {
    if (static_cast<std::size_t>(buffer.size()) < headerSize)
        return std::nullopt;
    std::uint32_t size = 0;
    std::memcpy(&size, buffer.constData(), sizeof size);
    if (size > maxFrameSize)
        throw malformed("a frame past the largest size");
    if (static_cast<std::size_t>(buffer.size()) < headerSize + size)
        return std::nullopt;
    Frame frame{static_cast<Type>(buffer[sizeof size]), buffer.mid(headerSize, size)};
    buffer.remove(0, static_cast<qsizetype>(headerSize + size));
    return frame;
}

}  // namespace quillmote::Compressor::Protocol
