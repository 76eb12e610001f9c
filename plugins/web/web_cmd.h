#pragma once
// Application requests of web remote control and the web keyboard.
#include <string>

struct cJSON;
class kel_matrix_btns;

// Handles one request text; the reply text, "" for none.
std::string web_cmd_callback(const std::string& request);

// The on-screen button matrices a browser can press keys of, in registration order.
class WebKeyBoard {
public:
    static WebKeyBoard& instance();
    void add_listener(kel_matrix_btns* m);
    void remove_listener(kel_matrix_btns* m);
};

// Presses the first registered button showing the request's "keyValue".
void WebKeyBoardKeyClicked(cJSON* req);
