/*
 * Turns jobs, progress and outcomes into frames and back, and moves bytes and descriptors over a
 * Unix socket. A sender encodes a value into a Frame, flattens it with encode and passes the bytes
 * to sendAll. A receiver fills a buffer with receiveSome, from which takeFrame cuts whole frames
 * for decodeJob or decodeMessage. Payloads carry no field names or types, so writer and reader
 * must go through the fields in the same order.
 */
#include "compressor/process/EngineProtocol.h"

#include <QDataStream>
#include <QIODevice>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <tuple>
#include <type_traits>

namespace quillmote::Compressor::Protocol {

namespace {

// The fields that cross the socket, each named once: a field added to Settings or to
// Finished is one more entry here, and both sides carry it.
constexpr auto settingsFields =
    std::tuple{&Settings::dpi, &Settings::jpegQuality, &Settings::keepText, &Settings::mixedPages};
constexpr auto jobFields = std::tuple{&Job::task};
constexpr auto progressFields = std::tuple{&Progress::done, &Progress::pageCount};
constexpr auto finishedFields = std::tuple{&Finished::pageCount, &Finished::mixed, &Finished::picturePages,
                                           &Finished::mixedNote, &Finished::recompressedPages};

// 4 bytes of length and 1 of type make 5; a struct of the two would be padded to 8.
constexpr std::size_t headerSize = sizeof(std::uint32_t) + sizeof(std::uint8_t);

Failure malformed(const char* what) {
    return {Failure::Kind::Internal, QStringLiteral("the engine's message is malformed: %1").arg(what)};
}

// Whole numbers travel as 64 bits, whatever their type on either side.
template <typename T>
constexpr bool isWholeNumber = std::is_integral_v<T> && !std::is_same_v<T, bool>;

template <typename T>
void put(QDataStream& stream, const T& value) {
    if constexpr (std::is_enum_v<T>)
        stream << static_cast<qint64>(value);
    else if constexpr (isWholeNumber<T>)
        stream << static_cast<qint64>(value);
    else
        stream << value;
}

template <typename T>
void get(QDataStream& stream, T& value) {
    // The mirror of put: both must sort a type into the same branch, or the reader takes the wrong
    // number of bytes. The cast checks no range, which is why decodeJob tests the task afterwards.
    if constexpr (isWholeNumber<T> || std::is_enum_v<T>) {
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
    // The comma fold runs from left to right, so the order of the tuple is the order of the bytes.
    std::apply([&](auto... field) { (put(stream, value.*field), ...); }, fields);
    return bytes;
}

template <typename Value, typename Fields>
void readFields(QDataStream& stream, Value& value, const Fields& fields) {
    std::apply([&](auto... field) { (get(stream, value.*field), ...); }, fields);
}

void endOfFields(const QDataStream& stream) {
    // The status catches a payload that is too short, atEnd one that is too long. Progress is two
    // 64-bit numbers, 16 bytes: 8 bytes fail the first test, 24 the second.
    if (stream.status() != QDataStream::Ok || !stream.atEnd())
        throw malformed("its fields do not match");
}

template <typename Value, typename Fields>
Value read(const QByteArray& bytes, const Fields& fields) {
    Value value;
    QDataStream stream(bytes);
    readFields(stream, value, fields);
    endOfFields(stream);
    return value;
}

Failure::Kind failureKind(int value) {
    using Kind = Failure::Kind;
    // A plain cast would let any number through as a Kind. A kind added to the enum must be added
    // here too, or its failures are refused as malformed.
    for (const Kind kind : {Kind::NotPDF, Kind::Locked, Kind::WrongPassword, Kind::Damaged,
                            Kind::PageTooLarge, Kind::OutOfMemory, Kind::Internal})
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
    // Counts the payload alone, without the header: a payload of 3 bytes gives a size of 3 and a
    // frame of 8. The number is in the machine's own byte order, as both ends run on one machine.
    const auto size = static_cast<std::uint32_t>(frame.payload.size());
    QByteArray bytes(headerSize, Qt::Uninitialized);
    std::memcpy(bytes.data(), &size, sizeof size);
    bytes[sizeof size] = static_cast<char>(frame.type);
    return bytes + frame.payload;
}

// The password last, into room reserved for it: a buffer that grew would leave a copy of it
// behind in the memory it let go of.
Frame encodeJob(const Job& job) {
    QByteArray payload = write(job, jobFields) + write(job.settings, settingsFields);
    // QDataStream writes a byte array as a 4-byte length and then its bytes, so a password of 8
    // bytes needs room for 12 more.
    payload.reserve(payload.size() + static_cast<qsizetype>(sizeof(quint32)) + job.password.utf8().size());
    QDataStream stream(&payload, QIODevice::WriteOnly | QIODevice::Append);
    stream << job.password.utf8();
    return {Type::Job, payload};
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
    // The number is written even when there is none, as 0, so the layout stays the same; the flag
    // before it tells a real value from the filler.
    stream << static_cast<qint32>(failure.kind) << failure.reason << failure.largestDPI.has_value()
           << failure.largestDPI.value_or(0);
    return {Type::Failed, bytes};
}

Frame encodeFileError(const FileError& error) {
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << static_cast<qint32>(error.code) << static_cast<qint32>(error.errnoValue);
    return {Type::FileFailed, bytes};
}

Job decodeJob(const Frame& frame) {
    if (frame.type != Type::Job)
        throw malformed("a job was expected");
    Job job;
    QDataStream stream(frame.payload);
    readFields(stream, job, jobFields);
    // Checked before anything depends on the task, since get accepts any number for an enum.
    if (job.task != Task::Compress && job.task != Task::CountPages)
        throw malformed("an unknown task");
    readFields(stream, job.settings, settingsFields);
    QByteArray password;
    stream >> password;
    job.password = Password::fromUtf8(std::move(password));
    // Only here does a payload that ran out earlier show: reads past the end set the stream's
    // status and do not throw.
    endOfFields(stream);
    return job;
}

int descriptorsOf(Task task) {
    return task == Task::Compress ? 2 : 1;
}

// Copes with short writes by sending the rest from where the last one stopped. With no bytes to
// send, the loop never runs and the descriptors do not go either.
bool sendAll(int socket, const QByteArray& bytes, const std::vector<int>& descriptors) {
    qsizetype sent = 0;
    bool withDescriptors = !descriptors.empty();
    while (sent < bytes.size()) {
        iovec data{const_cast<char*>(bytes.constData() + sent),
                   static_cast<std::size_t>(bytes.size() - sent)};
        msghdr message{};
        message.msg_iov = &data;
        message.msg_iovlen = 1;
        // Declared outside the branch because the message points into it until sendmsg returns.
        std::vector<char> control;
        if (withDescriptors) {
            control.resize(CMSG_SPACE(sizeof(int) * descriptors.size()));
            message.msg_control = control.data();
            message.msg_controllen = control.size();
            cmsghdr* header = CMSG_FIRSTHDR(&message);
            header->cmsg_level = SOL_SOCKET;
            header->cmsg_type = SCM_RIGHTS;
            header->cmsg_len = CMSG_LEN(sizeof(int) * descriptors.size());
            std::memcpy(CMSG_DATA(header), descriptors.data(), sizeof(int) * descriptors.size());
        }
        // Without MSG_NOSIGNAL, writing to a closed socket would raise SIGPIPE and by default end
        // the process; this way it is an error and the result is false.
        const ssize_t n = ::sendmsg(socket, &message, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        // A non-blocking socket whose buffer is full: waits without a time limit until there is
        // room, then tries the same bytes again.
        if (n < 0 && errno == EAGAIN) {
            pollfd writable{socket, POLLOUT, 0};
            ::poll(&writable, 1, -1);
            continue;
        }
        if (n <= 0)
            return false;
        sent += n;
        // Cleared only after a send that got through, so a retry after EINTR or EAGAIN still
        // carries the descriptors, while later pieces do not send them twice.
        withDescriptors = false;
    }
    return true;
}

// On a non-blocking socket this reads until nothing is left; on a blocking one it returns after
// the first piece. False can come with bytes that this same call appended before it met the end.
bool receiveSome(int socket, QByteArray& buffer, std::vector<FileHandle>& descriptors) {
    for (;;) {
        char chunk[65536];
        iovec data{chunk, sizeof chunk};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 4)];
        msghdr message{};
        message.msg_iov = &data;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        const ssize_t n = ::recvmsg(socket, &message, MSG_CMSG_CLOEXEC);
        if (n < 0 && errno == EINTR)
            continue;
        // Nothing more to read for now is no failure: the other end is still there.
        if (n < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK;
        for (cmsghdr* header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header)) {
            if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS)
                continue;
            // The length includes the control header. On 64-bit Linux, two descriptors give 24
            // bytes, less 16 of header, which makes 2.
            const std::size_t count = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
            for (std::size_t i = 0; i < count; ++i) {
                int fd = -1;
                // Copied bytewise, as the control data is not promised to be aligned for an int.
                std::memcpy(&fd, CMSG_DATA(header) + i * sizeof(int), sizeof fd);
                descriptors.emplace_back(fd);
            }
        }
        if (n == 0)
            return false;
        buffer.append(chunk, n);
        // A blocking socket returns what it has; the caller parses it before waiting again.
        if ((::fcntl(socket, F_GETFL) & O_NONBLOCK) == 0)
            return true;
    }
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
            bool fits = false;
            double largestDPI = 0;
            stream >> kind >> reason >> fits >> largestDPI;
            if (stream.status() != QDataStream::Ok)
                throw malformed("a failure without its reason");
            return Failure{failureKind(kind), reason, fits ? std::optional(largestDPI) : std::nullopt};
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
        case Type::Job:
        case Type::Stop:
            break;
    }
    // Reached by the two types that only a program sends, and by type bytes outside the enum,
    // which takeFrame casts without a check.
    throw malformed("a frame the engine does not send");
}

std::optional<Frame> takeFrame(QByteArray& buffer) {
    if (static_cast<std::size_t>(buffer.size()) < headerSize)
        return std::nullopt;
    std::uint32_t size = 0;
    std::memcpy(&size, buffer.constData(), sizeof size);
    // Tested as soon as the header is in, before waiting for the payload; otherwise a huge length
    // would keep the caller buffering.
    if (size > maxFrameSize)
        throw malformed("a frame past the largest size");
    if (static_cast<std::size_t>(buffer.size()) < headerSize + size)
        return std::nullopt;
    Frame frame{static_cast<Type>(buffer[sizeof size]), buffer.mid(headerSize, size)};
    // What follows stays at the front of the buffer, so the next call starts at a header again.
    buffer.remove(0, static_cast<qsizetype>(headerSize + size));
    return frame;
}

}  // namespace quillmote::Compressor::Protocol
