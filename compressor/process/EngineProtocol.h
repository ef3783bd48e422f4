#pragma once

// What the programs and the engine process say to each other over their socket: frames of a
// length, a type and a payload. The programs send the settings, then perhaps a stop; the
// engine sends page 1's JPEG, progress and one outcome, then ends.

#include "compressor/Compressor.h"
#include "core/FileError.h"

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <variant>

namespace quillmote::Compressor::Protocol {

// The descriptors the engine is started with, beside its standard ones.
inline constexpr int sourceDescriptor = 3;
inline constexpr int outputDescriptor = 4;
inline constexpr int socketDescriptor = 5;

// The largest frame either side accepts: room for page 1's JPEG of a poster at 600 dpi, and
// a bound on what an engine gone wrong can make the program hold.
inline constexpr std::uint32_t maxFrameSize = std::uint32_t{256} << 20;

enum class Type : std::uint8_t {
    Settings = 1,  // to the engine, first: the Settings
    Stop,          // to the engine: stop as soon as it can
    FirstPage,     // page 1's JPEG
    Progress,      // pages done and the page count
    Finished,      // the run's result
    Failed,        // a Failure
    FileFailed,    // a FileError of the output
    Cancelled,     // the run stopped as asked
};

struct Frame {
    Type type = Type::Stop;
    QByteArray payload;
    friend bool operator==(const Frame&, const Frame&) = default;
};

struct Progress {
    std::int64_t done = 0;
    std::int64_t pageCount = 0;
    friend bool operator==(const Progress&, const Progress&) = default;
};

// What a run that made its copy (or counted a document's pages) ends with.
struct Finished {
    std::int64_t pageCount = 0;
    friend bool operator==(const Finished&, const Finished&) = default;
};

// What the engine can say, decoded.
using Message = std::variant<QByteArray, Progress, Finished, Failure, FileError, Cancelled>;

QByteArray encode(const Frame& frame);
Frame encodeSettings(const Settings& settings);
Frame encodeProgress(const Progress& progress);
Frame encodeFinished(const Finished& finished);
Frame encodeFailure(const Failure& failure);
Frame encodeFileError(const FileError& error);

// Settings from a Settings frame; throws Failure Internal when the frame is not one.
Settings decodeSettings(const Frame& frame);
// A frame from the engine; throws Failure Internal when it is not one the engine sends.
Message decodeMessage(const Frame& frame);

// Takes the first whole frame off the front of `buffer`, if there is one; throws Failure
// Internal on a frame larger than maxFrameSize.
std::optional<Frame> takeFrame(QByteArray& buffer);

}  // namespace quillmote::Compressor::Protocol
