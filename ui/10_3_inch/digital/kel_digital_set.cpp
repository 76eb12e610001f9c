#include "ui/10_3_inch/digital/kel_digital_set.h"

#include "core/logic_analyzer/Logic_Analyzer_Control.h"
#include "ui/10_3_inch/digital/digital_set_rules.h"
#include "ui/10_3_inch/digital/kel_digital_pages.h"
#include "data/lvgl_interface/kel_img.h"
#include "widgets/kel_one_check_btns.h"
#include "widgets/kel_page.h"
#include "toolkit/lvgl.h"
#include "base/panel_keys.h"
#include "usr_lib/window_services.h"

#include <string>

namespace {
kel_digital_set* g_window = nullptr;

constexpr int16_t kWidth = 700, kHeight = 440, kTabWidth = 100;
constexpr const char* kTabPictures = "/run/media/mmcblk0p7/oscillograph/picture_suc/utility/btn1/";
constexpr const char* kSeparator = "/run/media/mmcblk0p7/oscillograph/picture_suc/storage/file_explorer/line1.png";
constexpr const char* kHelpPages[kel_digital_set::kTabs] = {"BASIC", "GROUP", "THRESHOLD", "BUS", "LABEL"};

kel_img_set tab_set(const char* normal, const char* hold, const char* hover) {
    const std::string dir = kTabPictures;
    return kel_img_set{dir + normal, dir + hold, dir + hover};
}
} // namespace

kel_digital_set* kel_digital_set::instance() { return g_window; }
bool kel_digital_set::is_open() { return g_window != nullptr; }

kel_digital_set* kel_digital_set::new_del_instance(kel_obj* parent) {
    if (g_window) {
        kel_digital_set* w = g_window;
        g_window = nullptr;
        w->close();
        return nullptr;
    }
    g_window = new kel_digital_set(parent);
    g_window->center();
    return g_window;
}

void kel_digital_set::handle_knob(std::uint32_t key) {
    Logic_Analyzer_Control* la = get_logic_analyzer_control();
    const std::uint32_t code = key & 0xFF;
    if (!la || (code != KAE_KEY_KNOB_A_LEFT && code != KAE_KEY_KNOB_A_RIGHT))
        return;
    move_channel_position(*la, la->get_select_channel(0), code == KAE_KEY_KNOB_A_LEFT ? -1 : 1);
}

kel_digital_set::kel_digital_set(kel_obj* parent)
    : kel_window(parent, kWindowTitleHeight, "DIGITAL_SET", true, true, true) {
    set_outside_close(true);
    set_size(kWidth, kHeight);
    enable_title_drag();
    add_event(LV_EVENT_DELETE, this, &kel_digital_set::cb_deleted);
    kel_obj* content = background ? static_cast<kel_obj*>(background) : this;

    const int n = fill_options(0);
    tabs = new kel_one_check_btns(content, kTabs, 0, false);
    tabs->add_text(option_texts, n < kTabs ? n : kTabs);
    tabs->set_btn_width(kTabWidth);
    // The selected page's entry is lit: in this picture set the lit (blue) pictures are the
    // "off" ones, as in the UTILITY window's menu.
    tabs->set_all_btn_images(tab_set("btn_off_nor.png", "btn_off_hold.png", "btn_off_hov.png"),
                             tab_set("btn_on_nor.png", "btn_on_hold.png", "btn_on_hov.png"));
    tabs->set_pos(5, 0);
    tabs->set_selected(basic);
    tabs->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_digital_set::cb_tab);
    page_x = (int16_t)(tabs->get_x() + tabs->get_width());
    page_y = tabs->get_y();

    auto* line = new kel_img(content, kSeparator);
    line->set_pos(page_x, page_y);
    line->set_img_height((int16_t)(kHeight - kWindowTitleHeight));
    show_page(basic);
    set_exclude(5, false);
}

kel_digital_set::~kel_digital_set() {
    if (g_window == this)
        g_window = nullptr;
}

void kel_digital_set::cb_deleted(kas_event_t*) {
    if (g_window == this)
        g_window = nullptr;
}

int kel_digital_set::current_tab() const { return tabs ? tabs->get_selected() : basic; }

void kel_digital_set::cb_tab(kas_event_t*) { show_page(current_tab()); }

void kel_digital_set::show_page(int tab) {
    if (page) {
        page->close();
        page = nullptr;
    }
    kel_obj* content = background ? static_cast<kel_obj*>(background) : this;
    page = create_digital_page(content, tab);
    if (page)
        page->set_pos(page_x, page_y);
}

void kel_digital_set::on_help() {
    const int tab = current_tab();
    if (const auto& f = get_help_services().open_help)
        f(kHelpPages[tab >= 0 && tab < kTabs ? tab : 0]);
}
