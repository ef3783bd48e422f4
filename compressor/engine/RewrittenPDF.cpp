#include "compressor/engine/RewrittenPDF.h"

#include "compressor/engine/EngineLog.h"
#include "compressor/engine/ObjectStreams.h"
#include "compressor/engine/Writer.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quillmote::Compressor {

namespace {

// MuPDF's output over a descriptor; called by MuPDF only, inside its own error handling.
struct DescriptorOutput {
    int fd = -1;
};

void writeToDescriptor(fz_context* ctx, void* state, const void* data, std::size_t size) {
    const int fd = static_cast<DescriptorOutput*>(state)->fd;
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            fz_throw(ctx, FZ_ERROR_GENERIC, "write error: %s", std::strerror(errno));
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
}

void seekDescriptor(fz_context* ctx, void* state, std::int64_t offset, int whence) {
    if (lseek(static_cast<DescriptorOutput*>(state)->fd, offset, whence) < 0)
        fz_throw(ctx, FZ_ERROR_GENERIC, "seek error: %s", std::strerror(errno));
}

std::int64_t tellDescriptor(fz_context* ctx, void* state) {
    const off_t position = lseek(static_cast<DescriptorOutput*>(state)->fd, 0, SEEK_CUR);
    if (position < 0)
        fz_throw(ctx, FZ_ERROR_GENERIC, "seek error: %s", std::strerror(errno));
    return position;
}

void writeWithMuPDF(fz_context* ctx, pdf_document* doc, const FileHandle& target) {
    pdf_write_options options = pdf_default_write_options;
    // Collecting and renumbering, without the search for duplicate objects, whose time
    // grows with the square of the object count.
    options.do_garbage = 2;
    options.do_compress = 1;
    options.do_compress_images = 1;
    options.do_compress_fonts = 1;
    // A mixed copy is never encrypted: an encrypted source is rewritten only when its
    // password opened it, and its copy is to need none.
    options.do_encrypt = PDF_ENCRYPT_NONE;
    DescriptorOutput state{target.fd()};
    const auto error = mupdf::attempt(ctx, [&] {
        fz_output* out = fz_new_output(ctx, 64 << 10, &state, writeToDescriptor, nullptr, nullptr);
        out->seek = seekDescriptor;
        out->tell = tellDescriptor;
        fz_try(ctx) {
            pdf_write_document(ctx, doc, out, &options);
            fz_close_output(ctx, out);
        }
        fz_always(ctx) {
            fz_drop_output(ctx, out);
        }
        fz_catch(ctx) {
            fz_rethrow(ctx);
        }
    });
    if (error)
        throw mupdf::failureOf(*error, QStringLiteral("cannot write the mixed copy"));
}

}  // namespace

void writeRewrittenPDF(fz_context* ctx, pdf_document* doc, FileHandle& target) {
    Writer writer(target);
    const Compaction compaction = writeWithObjectStreams(ctx, doc, writer);
    if (const auto* refused = std::get_if<NotCompacted>(&compaction)) {
        qCInfo(engineLog).noquote() << "mixed copy written without object streams:" << refused->reason;
        writeWithMuPDF(ctx, doc, target);
    }
}

}  // namespace quillmote::Compressor
