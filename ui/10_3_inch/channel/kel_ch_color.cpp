#include "ui/10_3_inch/channel/kel_ch_color.h"

#include "ui/10_3_inch/channel/channel_links.h"
#include "data/language/dialog_content.h"
#include "widgets/kel_one_check_btns.h"
#include "toolkit/lvgl.h"

namespace {
constexpr int kDialogChannelColour = 26;
}

kel_ch_color::kel_ch_color(kel_obj* parent, uint8_t channel)
    : kel_btn(parent, widget_img_set("one_check_btns/check_off.png", "one_check_btns/check_off_hold.png",
                                     "one_check_btns/check_off_hov.png")),
      ch_id(channel) {
    set_text(get_dialog_content(kDialogChannelColour).c_str());
    add_event(LV_EVENT_CLICKED, this, &kel_ch_color::cb_click);
}

void kel_ch_color::cb_click(kas_event_t*) {
    if (auto& f = get_channel_links().open_color_set)
        f(ch_id);
}

channel_links& get_channel_links() {
    static channel_links l;
    return l;
}
