#pragma once
// Application requests of web remote control and the web keyboard.
#include "runtime_utils/hook_members.h"

#include <functional>
#include <string>

struct cJSON;

// Handles one request text; the reply text, "" for none. logged_in: the request comes from
// the client holding the login (a client that has not logged in is not told the serial
// number, which the device default password is made from).
std::string web_cmd_callback(const std::string& request, bool logged_in = true);

// The on-screen keys a browser presses: press offers a caption to the live button matrices in
// their order and answers whether one pressed a key. Filled whole at start-up beside the
// button matrices (web_keyboard_program_links(), widgets/web_keyboard_list.h); empty, a key
// from the browser presses nothing.
struct web_keyboard_links {
    std::function<bool(const char* caption)> press;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = web_keyboard_links;
        OSC_FILLS(press);
    }
};
web_keyboard_links& get_web_keyboard_links();

// Presses the first live button showing the request's "keyValue".
void WebKeyBoardKeyClicked(cJSON* req);
