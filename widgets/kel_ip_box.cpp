#include "widgets/kel_ip_box.h"

#include <arpa/inet.h>
#include <cstring>

#include "data/language/PromptManager.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "board/api/kel_indev_net.h"
#include "widgets/kel_ip_edit.h"
#include "widgets/kel_line_edit_box.h"

namespace {
constexpr int kPromptInvalidAddress = 85;
constexpr const char* kAllOnes = "255.255.255.255";
} // namespace

kel_ip_box::kel_ip_box(kel_obj* parent, const keyboard_text_limits* lim, uint16_t w, uint8_t lay)
    : kel_widget_title(parent, lim ? lim->title : nullptr), layout(lay), width(w), limits(lim) {
    edit = new kel_ip_edit(this, lim, (int16_t)width);
    place_captioned_field(this, edit, layout);
    edit->add_event(get_event_keyboard(), this, &kel_ip_box::cb_check_ip);
}

void kel_ip_box::cb_check_ip(kas_event_t*) {
    const char* text = edit->get_out_text();
    if (!kel_indev_net::is_valid_ipv4(text ? text : "")) {
        show_prompt(kPromptInvalidAddress, 2, PROMPT_LEVEL_AUTO, 5);
        return;
    }
    edit->set_text(text);
    send_event(get_event_keyboard(), nullptr);
}

void kel_ip_box::set_text(const char* text) { edit->set_text(text); }
const char* kel_ip_box::get_text() { return edit->get_text(); }
const char* kel_ip_box::get_out_text() { return edit->get_out_text(); }
void kel_ip_box::set_keyboard_disabled(bool on) { edit->set_keyboard_disabled(on); }

void kel_ip_box::set_ip(int32_t addr) {
    if (addr == -1) {
        edit->set_text(kAllOnes);
        return;
    }
    char text[INET_ADDRSTRLEN];
    const uint32_t a = (uint32_t)addr;
    edit->set_text(inet_ntop(AF_INET, &a, text, sizeof text) ? text : "0.0.0.0");
}

int32_t kel_ip_box::get_ip() {
    const char* t = edit->get_text();
    if (!std::strcmp(t, kAllOnes))
        return -1;
    uint32_t a = 0;
    return inet_pton(AF_INET, t, &a) == 1 ? (int32_t)a : 0;
}
