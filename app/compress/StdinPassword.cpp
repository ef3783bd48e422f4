/*
 * Reads one line of standard input as a password, from a terminal or a pipe alike. On a terminal
 * it first prompts and turns echo off; two scope-bound helpers restore the terminal and wipe the
 * line's buffer when the function returns.
 */
#include "StdinPassword.h"

#include <QCoreApplication>

#include <stdio.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

namespace quillmote::compress {

namespace {

// Echo off on the terminal for as long as it lives, and the terminal as it was after.
class NoEcho {
public:
    NoEcho() {
        if (::tcgetattr(STDIN_FILENO, &saved_) != 0)
            return;
        termios quiet = saved_;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        // With ECHO off, ECHONL still shows the line end, so later output starts on a new line.
        quiet.c_lflag |= ECHONL;
        active_ = ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
    }
    ~NoEcho() {
        if (active_)
            ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
    }
    NoEcho(const NoEcho&) = delete;
    NoEcho& operator=(const NoEcho&) = delete;

private:
    termios saved_{};
    bool active_ = false;
};

// getline's buffer, zeroed before it is freed.
struct Line {
    char* text = nullptr;
    std::size_t capacity = 0;
    // Clears the full capacity, not just the text; explicit_bzero is not optimised away even
    // though the memory is freed next.
    ~Line() {
        if (text)
            explicit_bzero(text, capacity);
        std::free(text);
    }
};

}  // namespace

std::optional<Password> readPasswordFromStdin() {
    std::optional<NoEcho> noEcho;
    if (::isatty(STDIN_FILENO) == 1) {
        std::fputs(QCoreApplication::translate("CommandLine", "Password: ").toUtf8().constData(), stderr);
        std::fflush(stderr);
        noEcho.emplace();
    }
    Line line;
    ssize_t length = ::getline(&line.text, &line.capacity, stdin);
    // getline gives -1 at the end of input, hence the test before indexing. "abc" with its line
    // end is 4 bytes and becomes 3; a bare line end becomes 0 and gives none.
    if (length > 0 && line.text[length - 1] == '\n')
        --length;
    if (length <= 0)
        return std::nullopt;
    return Password::fromUtf8(QByteArray(line.text, length));
}

}  // namespace quillmote::compress
