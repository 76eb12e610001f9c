#include "widgets/web_keyboard_list.h"

#include <algorithm>

#include "base/global_mutexes.h"
#include "widgets/kel_matrix_btns.h"
#include "base/named_lock.h"
#include "plugins/web/web_cmd.h"

std::vector<kel_matrix_btns*>& web_keyboard_list() {
    static std::vector<kel_matrix_btns*> list;
    return list;
}

void web_keyboard_list_add(kel_matrix_btns* m) {
    auto& l = web_keyboard_list();
    if (m && std::find(l.begin(), l.end(), m) == l.end())
        l.push_back(m);
}

void web_keyboard_list_remove(kel_matrix_btns* m) {
    auto& l = web_keyboard_list();
    auto it = std::find(l.begin(), l.end(), m);
    if (it != l.end())
        l.erase(it);
}

bool web_keyboard_list_press(const char* caption) {
    if (!caption)
        return false;
    named_lock g(mtx_lvgl, "mtx_lvgl", "web_keyboard_list_press");
    // A press may close a window and with it matrices: walk a copy, skipping the gone ones.
    const std::vector<kel_matrix_btns*> snapshot = web_keyboard_list();
    for (kel_matrix_btns* m : snapshot) {
        const auto& live = web_keyboard_list();
        if (std::find(live.begin(), live.end(), m) == live.end())
            continue;
        if (m->set_btn_clicked(caption))
            return true;
    }
    return false;
}

web_keyboard_links web_keyboard_program_links() { return {.press = web_keyboard_list_press}; }
