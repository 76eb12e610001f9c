#pragma once
// Application requests of web remote control and the web keyboard.
#include <functional>
#include <string>

struct cJSON;

// Handles one request text; the reply text, "" for none. logged_in: the request comes from
// the client holding the login (a client that has not logged in is not told the serial
// number, which the device default password is made from).
std::string web_cmd_callback(const std::string& request, bool logged_in = true);

// The on-screen keys a browser presses: press offers a caption to the live button matrices in
// their order and answers whether one pressed a key. Filled by the composition; empty, a key
// from the browser presses nothing.
struct web_keyboard_links {
    std::function<bool(const char* caption)> press;
};
web_keyboard_links& get_web_keyboard_links();

// Presses the first live button showing the request's "keyValue".
void WebKeyBoardKeyClicked(cJSON* req);
