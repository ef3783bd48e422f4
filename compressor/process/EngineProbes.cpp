/*
 * Searches the source's first bytes for a marker and turns the name after it into one deliberate
 * fault. Without the marker, or with a name it does not know, probe returns and its caller carries
 * on. The names that test a system call end in answer, which throws the result as a Failure.
 */
#include "compressor/process/EngineProbes.h"

#include "compressor/Compressor.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace quillmote::Compressor {

namespace {

[[noreturn]] void answer(const char* what, int result) {
    // Reads the errno of the call just tested, so nothing may run between that call and this line.
    const QString outcome =
        result >= 0 ? QStringLiteral("allowed") : QString::fromLocal8Bit(std::strerror(errno));
    throw Failure{Failure::Kind::Internal, QStringLiteral("%1: %2").arg(QLatin1String(what), outcome)};
}

[[noreturn]] void allocateWithoutEnd() {
    constexpr std::size_t block = std::size_t{1} << 20;
    std::vector<std::unique_ptr<char[]>> held;
    for (;;) {
        held.push_back(std::make_unique<char[]>(block));
        // Writing to the block makes the kernel back it with real pages, not just reserve
        // addresses.
        std::memset(held.back().get(), 1, block);
    }
}

}  // namespace

void probe(int source) {
    char start[1024];
    // Leaves the file offset where it was; a failed read counts as an empty head.
    const ssize_t n = ::pread(source, start, sizeof start, 0);
    const std::string_view head(start, n > 0 ? static_cast<std::size_t>(n) : 0);
    constexpr std::string_view marker = "%QuillmoteProbe ";
    const std::size_t at = head.find(marker);
    if (at == std::string_view::npos)
        return;
    const std::string_view rest = head.substr(at + marker.size());
    const std::string_view what = rest.substr(0, rest.find('\n'));
    if (what == "crash")
        std::raise(SIGSEGV);
    if (what == "hang")
        for (;;)
            ::pause();
    if (what == "allocate")
        allocateWithoutEnd();
    if (what == "open")
        answer("open", ::open("/proc/self/status", O_RDONLY | O_CLOEXEC));
    if (what == "socket")
        answer("socket", ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (what == "exec") {
        char* const arguments[] = {const_cast<char*>("true"), nullptr};
        // A successful execve never returns, so only a refusal gets as far as answer.
        answer("exec", ::execve("/bin/true", arguments, environ));
    }
}

}  // namespace quillmote::Compressor
