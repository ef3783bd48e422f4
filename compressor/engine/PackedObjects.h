#pragma once

#include <QByteArray>

#include <vector>

namespace quillmote::Compressor {

// Small objects of the copy gathered into compressed object streams (PDF 1.5), where a
// thousand link annotations that differ only in their numbers take a few bytes each
// instead of a line of the cross-reference table and a dictionary in the open each.
class PackedObjects {
public:
    // Objects gathered into one stream: enough that the compression finds what they share,
    // few enough that a reader unpacks little to reach one of them.
    static constexpr int objectsPerStream = 256;

    // Gathers object `number`, which is not a stream.
    void add(int number, const QByteArray& body);
    bool full() const { return static_cast<int>(numbers_.size()) >= objectsPerStream; }
    bool empty() const { return numbers_.empty(); }

    // Where a gathered object went.
    struct Place {
        int number = 0;  // the object
        int index = 0;   // its place in the stream
    };
    // The body of the stream object holding what was gathered, deflated, and where each of
    // them is in it; starts gathering afresh.
    QByteArray takeStream(std::vector<Place>& places);

private:
    std::vector<int> numbers_;
    QByteArray offsets_;
    QByteArray bodies_;
};

}  // namespace quillmote::Compressor
