/*
 * Fills a packed RGB buffer with one colour and compresses it in memory, giving an empty array if
 * compression fails.
 */
#pragma once

// JPEG data of a known size for the preview tests, encoded with TurboJPEG.

#include <QByteArray>

#include <turbojpeg.h>

#include <memory>
#include <vector>

// Every pixel of the given colour.
inline QByteArray testJPEG(int width, int height, unsigned char red = 200, unsigned char green = 200,
                           unsigned char blue = 200) {
    struct Deleter {
        void operator()(void* handle) const { tjDestroy(handle); }
    };
    const std::unique_ptr<void, Deleter> compressor(tjInitCompress());
    std::vector<unsigned char> pixels;
    // Three bytes per pixel: 60 by 80 takes 14400.
    pixels.reserve(static_cast<std::size_t>(width) * height * 3);
    for (int i = 0; i < width * height; ++i)
        pixels.insert(pixels.end(), {red, green, blue});
    // Null makes TurboJPEG allocate the output itself, hence tjFree below.
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    if (tjCompress2(compressor.get(), pixels.data(), width, width * 3, height, TJPF_RGB, &jpeg, &size,
                    TJSAMP_420, 80, 0) != 0)
        return {};
    // Copies the data, so the result outlives TurboJPEG's buffer.
    QByteArray bytes(reinterpret_cast<const char*>(jpeg), static_cast<qsizetype>(size));
    tjFree(jpeg);
    return bytes;
}
