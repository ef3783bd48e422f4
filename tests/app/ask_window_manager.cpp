// Asks the window manager, as a pager or a keyboard shortcut does, to put a window into states
// (EWMH _NET_WM_STATE on the root window), for example maximised_vert,maximised_horz or
// fullscreen.
//
// Run as: ask_window_manager WINDOW STATE[,STATE...], the window as a decimal X id, the states
// as EWMH names without their _NET_WM_STATE_ prefix.

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

xcb_atom_t atomNamed(xcb_connection_t* connection, const std::string& name) {
    const auto cookie = xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.c_str());
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

std::vector<std::string> split(const std::string& list) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t comma; (comma = list.find(',', start)) != std::string::npos; start = comma + 1) {
        parts.push_back(list.substr(start, comma - start));
    }
    parts.push_back(list.substr(start));
    return parts;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: ask_window_manager WINDOW STATE[,STATE...]\n");
        return 2;
    }
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(
        xcb_connect(nullptr, nullptr), &xcb_disconnect);
    if (xcb_connection_has_error(connection.get())) {
        std::fprintf(stderr, "cannot connect to the X server\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection.get())).data->root;
    const xcb_atom_t state = atomNamed(connection.get(), "_NET_WM_STATE");
    const xcb_window_t window = static_cast<xcb_window_t>(std::strtoul(argv[1], nullptr, 10));
    const std::vector<std::string> states = split(argv[2]);
    // Two states a message; the first is sent with the second.
    for (std::size_t i = 0; i < states.size(); i += 2) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = state;
        message.data.data32[0] = 1;  // add
        message.data.data32[1] = atomNamed(connection.get(), "_NET_WM_STATE_" + states[i]);
        message.data.data32[2] =
            i + 1 < states.size() ? atomNamed(connection.get(), "_NET_WM_STATE_" + states[i + 1]) : 0;
        message.data.data32[3] = 2;  // from a pager, which window managers obey
        xcb_send_event(connection.get(), 0, root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&message));
    }
    xcb_flush(connection.get());
    return 0;
}
