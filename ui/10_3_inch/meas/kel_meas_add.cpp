#include "ui/10_3_inch/meas/kel_meas_add.h"

#include <algorithm>
#include <string>

#include "board/api/HotplugCheck.h"
#include "core/vertical/YControl.h"
#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn_title.h"
#include "data/lvgl_interface/kel_img.h"
#include "data/lvgl_interface/kel_label.h"
#include "ui/10_3_inch/meas/kel_meas_add_btns.h"
#include "core/measure/kel_meas_control.h"
#include "ui/10_3_inch/meas/kel_meas_set.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "widgets/kel_tabview.h"
#include "data/lvgl_interface/kel_text_area.h"
#include "data/language/language_keyed_texts.h"
#include "toolkit/lvgl.h"
#include "ui/10_3_inch/meas/meas_app_links.h"
#include "core/measure/meas_control_links.h"
#include "meas_lib/meas_lib.h"
#include "ui/10_3_inch/meas/meas_window_help.h"
#include "data/language/menu_text.h"
#include "base/console_log.h"

namespace {

kel_meas_add* g_add_window = nullptr;

constexpr int16_t kX = 195, kY = 50, kWidth = 630, kHeight = 460;
constexpr int16_t kTabW = 610, kTabH = 267, kTabY = 54;
constexpr std::uint8_t kExcludeLevel = 5;
enum : int { kEntryTabs = 0, kEntryMeasSources, kEntryPowerSources, kEntrySourceNames, kEntrySet };
constexpr int kFirstDigital = 8;
constexpr const char* kMenuError = "menu error";
constexpr const char* kInfoBg = "/run/media/mmcblk0p7/oscillograph/picture_suc//widget/tabview/tabview_bg.png";

kel_meas_control& meas() { return kel_meas_control::instance(); }
meas_app_links& links() { return get_meas_app_links(); }

// The item's picture folder (where its icon lies) with `name` appended.
std::string item_picture(int item, const std::string& name) {
    const char* icon = item < MEAS_ITEM_COUNT ? meas_item_table[item].icon : nullptr;
    if (!icon)
        return {};
    std::string path = icon;
    return path.substr(0, path.rfind('/') + 1) + name;
}

kel_img_set item_set(int item, const char* state) {
    const std::string base = item_picture(item, std::string("btn_") + state);
    if (base.empty())
        return {};
    return {base + ".png", base + "_hold.png", base + "_hov.png"};
}

} // namespace

const meas_add_tab kel_meas_add::kTabTable[kTabs] = {
    {false, 23, -1}, {false, 16, -1}, {false, 17, -1}, {true, 11, 0}, {true, 1, 2},
    {true, 1, 3},    {true, 9, 4},    {true, 2, 5},    {true, 2, 8},  {true, 2, 9},
};

int kel_meas_add::first_item_of(int tab) {
    int first = 0;
    for (int t = 0; t < tab && t < kTabs; t++)
        first += kTabTable[t].buttons;
    return first;
}

kel_meas_add* kel_meas_add::get_instance() { return g_add_window; }

kel_meas_add* kel_meas_add::new_instance(kel_obj* parent) {
    if (!g_add_window)
        g_add_window = new kel_meas_add(parent);
    return g_add_window;
}

kel_meas_add::kel_meas_add(kel_obj* parent) : kel_window(parent, kWindowTitleHeight, "MEAS_ADD", true, true, true) {
    set_pos(kX, kY);
    set_size(kWidth, kHeight);
    enable_title_drag();
    set_outside_close(true);
    set_exclude(kExcludeLevel, false);
    create();
    // A running scan starts a new sweep (the windows cover it while they build).
    if (links().restart_scan)
        links().restart_scan();
}

kel_meas_add::~kel_meas_add() {
    if (g_add_window == this)
        g_add_window = nullptr;
}

void kel_meas_add::on_delete(kas_event_t* e) {
    if (g_add_window == this)
        g_add_window = nullptr;
    kel_window::on_delete(e);
}

void kel_meas_add::on_help() { open_meas_help(kMeasHelpCatalog); }

bool kel_meas_add::power_on() const { return links().power_analysis_on && links().power_analysis_on(); }

void kel_meas_add::create() {
    kel_obj* bg = background ? static_cast<kel_obj*>(background) : this;
    // Texts: the source list titles of both tab kinds.
    auto second = [this](int row) -> std::string {
        if (!texts || !texts->table || row >= (int)texts->table->rows.size() || texts->table->rows[row]->items.empty())
            return kMenuError;
        const char* s = texts->table->rows[row]->items[0];
        return s ? s : kMenuError;
    };
    src1_title = row_text(kEntryMeasSources);
    src2_title = second(kEntryMeasSources);
    power_src1_title = row_text(kEntryPowerSources);
    power_src2_title = second(kEntryPowerSources);

    int tabs = std::min(fill_options(kEntryTabs), static_cast<int>(kTabs));
    tabview = new kel_tabview(bg, kTabW, kTabH, tabs, 1);
    if (tabview->obj)
        lv_obj_align(tabview->obj, LV_ALIGN_TOP_MID, 0, kTabY);
    tabview->set_btn_texts(tabs, option_texts);
    tabview->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_meas_add::cb_tab);
    tabview->add_event(get_event_update(), this, &kel_meas_add::cb_tab_update);
    if (links().bind_power_analysis)
        links().bind_power_analysis(tabview);

    const int names = fill_options(kEntrySourceNames);
    src1_box = new kel_drop_btn_title(bg, src1_title.c_str(), names, option_texts, 0, 120, 0);
    src1_box->set_pos(10, 10);
    src1_box->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_meas_add::cb_src1);
    src1_box->add_event(get_event_update(), this, &kel_meas_add::cb_src1_update);
    meas().bind_add_src1(src1_box);
    src2_box = new kel_drop_btn_title(bg, src2_title.c_str(), names, option_texts, 0, 120, 0);
    src2_box->set_pos(kWidth / 2, 10);
    src2_box->set_hidden(true);
    src2_box->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_meas_add::cb_src2);
    src2_box->add_event(get_event_update(), this, &kel_meas_add::cb_src2_update);
    meas().bind_add_src2(src2_box);

    // Every source's availability: the logic probe for the digital ones, the channel models'
    // open state for the analog and math channels.
    HotplugCheck::instance().bind(HotplugCheck::LOGIC_PORT, this);
    if (YControl* y = get_y_controller())
        for (int ch = 0; ch < kFirstDigital; ch++)
            if (YModel* m = y->get_model(ch))
                m->bind_active(this);
    add_event(get_event_update(), this, &kel_meas_add::cb_sources_update);

    for (int t = 0; t < kTabs; t++) {
        const meas_add_tab& rec = kTabTable[t];
        const int first = first_item_of(t);
        kel_obj* page = tabview->get_tab(t);
        const bool images = !item_set(first, "off").normal.empty();
        if (rec.buttons == 0 || !images || !page) {
            // Without a record or a page there is nothing to build further on; the missing
            // pages are skipped wherever the pages are used.
            if (rec.buttons == 0 || !images) {
                ERROR_HEADER();
                log_error("param_count or state_on_img or state_off_img is null\n");
            }
            break;
        }
        auto* p = new kel_meas_add_btns(page, rec.buttons, kel_meas_add_btns::kPerRow, static_cast<std::uint8_t>(t));
        p->set_item_range(static_cast<std::uint8_t>(first), static_cast<std::uint8_t>(first + rec.buttons - 1));
        for (int i = 0; i < rec.buttons; i++)
            p->set_btn_images(i, item_set(first + i, "on"), item_set(first + i, "off"));
        p->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_meas_add::cb_item);
        pages[t] = p;
        page_count = t + 1;
    }

    icon = new kel_img(bg, meas_item_table[0].icon);
    icon->set_pos(10, 348);
    auto* info_bg = new kel_img(bg, kInfoBg);
    info_bg->stretch(400, 64);
    info_bg->set_size(400, 64);
    info_bg->set_pos(110, 348);
    info = new kel_text_area(info_bg);
    info->set_size(400, 54);
    info->center();
    set_btn = new kel_btn(bg);
    set_btn->set_text(row_text(kEntrySet));
    if (kel_label* l = set_btn->get_label())
        set_btn->set_img_width(static_cast<int16_t>(l->get_text_width() + 20));  // the picture, not a repeat
    if (set_btn->obj)
        lv_obj_align(set_btn->obj, LV_ALIGN_BOTTOM_RIGHT, -10, -12);
    set_btn->add_event(LV_EVENT_CLICKED, this, &kel_meas_add::cb_set);

    current_tab = 0;
    select_tab(0);
    update_tabview();
    cb_src1_update(nullptr);
    cb_src2_update(nullptr);
    update_sources();
    show_item_info();
}

void kel_meas_add::select_tab(int i) {
    if (!tabview || i < 0 || i >= (int)tabview->pages.size())
        return;
    tabview->set_active(i);
}

void kel_meas_add::set_power_titles(bool power) {
    src1_box->set_title(power ? power_src1_title.c_str() : src1_title.c_str());
    src2_box->set_title(power ? power_src2_title.c_str() : src2_title.c_str());
}

void kel_meas_add::cb_tab(kas_event_t*) {
    current_tab = static_cast<std::uint8_t>(tabview->get_active());
    on_tab_changed();
}

void kel_meas_add::on_tab_changed() {
    select_tab(current_tab);
    const bool power = current_tab > kLastMeasTab;
    src1_box->set_disabled(power);
    src2_box->set_disabled(power);
    set_power_titles(power);
    if (!power) {
        src2_box->set_hidden(current_tab != kLastMeasTab);
    } else {
        src2_box->set_hidden(false);
        MeasPowerSources s{};
        if (meas_power_links().power_sources && meas_power_links().power_sources(&s)) {
            meas().set_add_src1(s.in_voltage, true);
            meas().set_add_src2(s.in_current, true);
        }
    }
    show_item_info();
}

void kel_meas_add::cb_tab_update(kas_event_t*) { update_tabview(); }

void kel_meas_add::update_tabview() {
    const int tabs = static_cast<int>(tabview->pages.size());
    for (int t = kLastMeasTab + 1; t < kTabs && t < tabs; t++) {
        if (kel_btn* b = tabview->tab_btns->get_btn(t))
            b->set_hidden(true);
        // The page keeps its place in the scrolled row: only its buttons hide.
        if (pages[t])
            pages[t]->set_hidden(true);
    }
    if (!power_on()) {
        if (current_tab > kLastMeasTab)
            current_tab = 0;
        select_tab(current_tab);
        src2_box->set_hidden(current_tab != kLastMeasTab);
        show_item_info();
        set_power_titles(false);
        src1_box->set_disabled(false);
        src2_box->set_disabled(false);
        return;
    }
    const int type = links().power_analysis_type ? links().power_analysis_type() : -1;
    for (int t = 1; t < kTabs && t < tabs; t++) {
        if (!kTabTable[t].power || kTabTable[t].power_type != type)
            continue;
        if (kel_btn* b = tabview->tab_btns->get_btn(t))
            b->set_hidden(false);
        if (pages[t])
            pages[t]->set_hidden(false);
        break;
    }
}

void kel_meas_add::show_item_info() {
    const kel_meas_add_btns* p = current_tab < kTabs ? pages[current_tab] : nullptr;
    if (!p)
        return;
    const std::uint8_t item = static_cast<std::uint8_t>(first_item_of(current_tab) + p->get_selected());
    if (item >= MEAS_ITEM_COUNT)
        return;
    info->set_text(get_measure_tip(meas_item_table[item].name));
    if (meas_item_table[item].icon)
        icon->set_src(meas_item_table[item].icon);
}

void kel_meas_add::apply_sources() {
    const std::uint8_t a = meas().get_add_src1(), b = meas().get_add_src2();
    for (int t = 0; t < kTabs; t++)
        if (pages[t])
            pages[t]->set_sources(a, t < kLastMeasTab ? a : b);
}

void kel_meas_add::update_sources() {
    if (src1_box->get_count() < kSources || src2_box->get_count() < kSources)
        return;
    const bool probe = HotplugCheck::instance().get_logic_port_status();
    const bool digital_on = links().digital_channels_on && links().digital_channels_on();
    const std::uint8_t s1 = meas().get_add_src1(), s2 = meas().get_add_src2();
    bool s1_unusable = false, s2_unusable = false;
    int usable = 0;
    int lowest = -1;
    YControl* y = get_y_controller();
    for (int src = kSources - 1; src >= 0; src--) {
        bool ok = false;
        if (src >= kFirstDigital) {
            src1_box->set_list_disabled(src, !probe);
            src2_box->set_list_disabled(src, !probe);
            if (!probe) {
                s1_unusable = s1_unusable || s1 == src;
                s2_unusable = s2_unusable || s2 == src;
            } else {
                ok = digital_on;
            }
        } else {
            YModel* m = y ? y->get_model(src) : nullptr;
            ok = m && m->get_active();
        }
        if (ok) {
            usable++;
            lowest = src;
        }
    }
    // With nothing usable (every channel closed, no probe) the sources fall back to CH1.
    const std::uint8_t u = static_cast<std::uint8_t>(lowest < 0 ? 0 : lowest);
    if (usable == 1) {
        meas().set_add_src1(u, true);
        meas().set_add_src2(u, true);
    }
    if (s1_unusable)
        meas().set_add_src1(u, true);
    if (s2_unusable)
        meas().set_add_src2(u, true);
}

void kel_meas_add::cb_sources_update(kas_event_t*) { update_sources(); }

void kel_meas_add::cb_src1(kas_event_t*) { meas().set_add_src1(static_cast<std::uint8_t>(src1_box->get_selected()), true); }
void kel_meas_add::cb_src2(kas_event_t*) { meas().set_add_src2(static_cast<std::uint8_t>(src2_box->get_selected()), true); }

void kel_meas_add::cb_src1_update(kas_event_t*) {
    if (meas().get_add_src1() < src1_box->get_count())
        src1_box->set_selected(meas().get_add_src1());
    apply_sources();
}

void kel_meas_add::cb_src2_update(kas_event_t*) {
    if (meas().get_add_src2() < src2_box->get_count())
        src2_box->set_selected(meas().get_add_src2());
    apply_sources();
}

void kel_meas_add::cb_item(kas_event_t*) { show_item_info(); }
void kel_meas_add::cb_set(kas_event_t*) { kel_meas_set::new_del_instance(gScreen()); }
