#pragma once

// What the programs and the engine process say to each other over their socket: frames of a
// length, a type and a payload. A program sends a job (the task and the settings, with the
// source's and the output's descriptors alongside), then perhaps a stop; the engine sends
// page 1's JPEG, progress and the job's outcome, and waits for the next job. A source's
// password goes with its job and nowhere else, and no failure of a frame quotes its bytes.

#include "compressor/Compressor.h"
#include "core/FileError.h"
#include "core/FileHandle.h"
#include "core/Password.h"

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace quillmote::Compressor::Protocol {

// The one descriptor the engine is started with, beside its standard ones.
inline constexpr int socketDescriptor = 3;

enum class Task : std::uint8_t {
    Compress = 1,  // the source and the output come with the job
    CountPages,    // the source alone comes with the job
};

// The largest frame either side accepts: room for page 1's JPEG of a poster at 600 dpi, and
// a bound on what an engine gone wrong can make the program hold.
inline constexpr std::uint32_t maxFrameSize = std::uint32_t{256} << 20;

enum class Type : std::uint8_t {
    Job = 1,     // to the engine: a Task and the Settings
    Stop,        // to the engine: stop as soon as it can
    FirstPage,   // page 1's JPEG
    Progress,    // pages done and the page count
    Finished,    // the run's result
    Failed,      // a Failure
    FileFailed,  // a FileError of the output
    Cancelled,   // the run stopped as asked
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

// What a run that made its copy (or counted a document's pages) ends with: the page count,
// and what a mixed copy made of the pages.
using Finished = Made;

// What the engine can say, decoded.
using Message = std::variant<QByteArray, Progress, Finished, Failure, FileError, Cancelled>;

struct Job {
    Task task = Task::Compress;
    Settings settings;
    // The source's, when it needs one. A job's frame holds it: whoever holds the frame wipes
    // it when done (see wipe).
    Password password;
    friend bool operator==(const Job&, const Job&) = default;
};

QByteArray encode(const Frame& frame);
Frame encodeJob(const Job& job);
Frame encodeProgress(const Progress& progress);
Frame encodeFinished(const Finished& finished);
Frame encodeFailure(const Failure& failure);
Frame encodeFileError(const FileError& error);

// A job from a Job frame; throws Failure Internal when the frame is not one.
Job decodeJob(const Frame& frame);
// A frame from the engine; throws Failure Internal when it is not one the engine sends.
Message decodeMessage(const Frame& frame);

// Takes the first whole frame off the front of `buffer`, if there is one; throws Failure
// Internal on a frame larger than maxFrameSize.
std::optional<Frame> takeFrame(QByteArray& buffer);

// How many descriptors come with a job of this task.
int descriptorsOf(Task task);

// Sends the bytes whole over a socket, with the descriptors alongside the first of them;
// false when the other end is gone.
bool sendAll(int socket, const QByteArray& bytes, const std::vector<int>& descriptors = {});
// Reads what the socket has onto `buffer`, and the descriptors that came with it onto
// `descriptors` (close-on-exec); false once the other end has closed, or on a failure
// other than EAGAIN.
bool receiveSome(int socket, QByteArray& buffer, std::vector<FileHandle>& descriptors);

}  // namespace quillmote::Compressor::Protocol
