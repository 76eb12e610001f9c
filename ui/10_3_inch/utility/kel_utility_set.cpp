#include "ui/10_3_inch/utility/kel_utility_set.h"

#include <mutex>
#include <string>

#include "core/acquire/AcquireControl.h"
#include "core/acquire/AcquireSystem.h"
#include "board/api/FPGA_Ctrl.h"
#include "runtime_utils/PrivateConfig.h"
#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kas_event.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_img.h"
#include "widgets/kel_one_check_btns.h"
#include "ui/10_3_inch/utility/kel_utility.h"
#include "plugins/utility/kel_utility_control.h"
#include "toolkit/lvgl.h"
#include "usr_lib/window_services.h"

namespace {

std::recursive_mutex g_mtx;  // open, close and rebuild
kel_utility_set* g_instance = nullptr;

constexpr int kWifiEntry = 2, kFrpEntry = 3;
constexpr const char* kPics = "/run/media/mmcblk0p7/oscillograph/picture_suc/";

std::string pic(const char* name) { return std::string(kPics) + name; }

// A scan or roll acquisition runs on FPGA interrupts; the ones that came while the pages were
// built are stale.
void flush_scan_interrupts() {
    AcquireControl* a = get_acquire_controller();
    FPGA_Ctrl* f = FPGA_Ctrl::registered();
    if (!a || !f || a->get_acq_status() == 0 || !AcquireSystem::is_scan_running())
        return;
    f->write16(2, 13);
    f->wait_irq(0, false);
    f->write16(2, 0);
}

// The page column: a plain container, laid out edge to edge so that positions follow the
// page heights alone.
class kel_utility_column : public kel_obj {
public:
    explicit kel_utility_column(kel_obj* parent) {
        set_lv_obj(lv_obj_create(parent->obj), false, false);
        lv_obj_remove_style_all(obj);
        lv_obj_set_flex_flow(obj, LV_FLEX_FLOW_COLUMN);
        lv_obj_set_style_pad_all(obj, 0, 0);
        lv_obj_set_style_pad_row(obj, 0, 0);
        lv_obj_set_scroll_dir(obj, LV_DIR_VER);
        lv_obj_add_flag(obj, LV_OBJ_FLAG_SCROLL_MOMENTUM);
        lv_obj_add_flag(obj, LV_OBJ_FLAG_SCROLLABLE);
    }
};

} // namespace

UtilityWindowLinks& utility_window_links() {
    static UtilityWindowLinks l;
    return l;
}

UtilityWifiPageLinks& utility_wifi_page_links() {
    static UtilityWifiPageLinks l;
    return l;
}

namespace {

// The maker of entry e's page: the Wi-Fi windows' for the Wi-Fi entry, the table's otherwise.
const std::function<kel_utility*(kel_obj*)>& page_maker(int e) {
    if (e == kWifiEntry)
        return utility_wifi_page_links().make_page;
    return utility_window_links().make_page[e];
}

} // namespace

kel_utility_set* kel_utility_set::instance() {
    std::lock_guard<std::recursive_mutex> g(g_mtx);
    return g_instance;
}

kel_utility_set* kel_utility_set::new_del_instance(kel_obj* parent) {
    std::lock_guard<std::recursive_mutex> g(g_mtx);
    if (g_instance) {
        kel_utility_set* w = g_instance;
        g_instance = nullptr;
        w->close();
        return nullptr;
    }
    g_instance = new kel_utility_set(parent);
    g_instance->center();
    return g_instance;
}

void kel_utility_set::renew_instance(kel_obj* parent) {
    std::lock_guard<std::recursive_mutex> g(g_mtx);
    if (!g_instance)
        return;
    kel_utility_set* w = g_instance;
    g_instance = nullptr;
    w->close();
    g_instance = new kel_utility_set(parent);
    g_instance->center();
}

bool kel_utility_set::entry_present(int e) {
    const UtilityWindowLinks& l = utility_window_links();
    if (e < 0 || e >= kEntries || !page_maker(e))
        return false;
    if (e == kWifiEntry) {
        const unsigned type = l.device_type ? l.device_type() : 0;
        return type != 0 && PrivateConfig::instance().get_optional_ui("WiFi") != PrivateConfig::kDisable;
    }
    if (e == kFrpEntry)
        return !PrivateConfig::instance().has_product();
    return true;
}

int kel_utility_set::menu_position(const std::array<bool, kEntries>& present, int i) {
    int n = 0;
    for (int e = 0; e <= i && e < kEntries; ++e)
        n += present[e] ? 1 : 0;
    return n > 0 ? n - 1 : 0;
}

int kel_utility_set::scroll_position(const std::vector<int>& heights, int y) {
    int p = 0, top = 0;
    for (int h : heights) {
        if (top + h / 2 < y)
            ++p;
        top += h;
    }
    return p;
}

namespace {
// The window, and below its title the menu column and the page column side by side. Every page
// is 600 wide, so the window is as wide as the menu, the column and a margin as wide as the
// menu's (680 would cut 28 px off the right of each page). The column is as tall as the usual
// page (400, its background picture's height): a page of that height fills it exactly, and the
// next page's title strip (4 px below its top) never peeks in cut at the window's lower edge,
// as it did in a column as tall as the 414 px body. Taller pages scroll.
constexpr int16_t kPageW = 600;
constexpr int16_t kColumnX = 108;
constexpr int16_t kMargin = 4;
constexpr int16_t kWinW = kColumnX + kPageW + kMargin;
constexpr int16_t kWinH = 450;
constexpr int16_t kBodyH = kWinH - kWindowTitleHeight;
constexpr int16_t kColumnW = kPageW;
constexpr int16_t kColumnH = 400;
static_assert(kColumnH <= kBodyH, "the page column lies inside the window's body");
} // namespace

kel_utility_set::kel_utility_set(kel_obj* parent) : kel_window(parent, kWindowTitleHeight, "UTILITY", true, true, true) {
    for (int e = 0; e < kEntries; ++e) {
        present[e] = entry_present(e);
        if (present[e]) {
            ++present_count;
            heights.push_back(kHeights[e]);
        }
    }
    set_size(kWinW, kWinH);
    if (obj)
        add_event(LV_EVENT_DELETE, this, &kel_utility_set::on_deleted);
    build_menu();
    build_pages();
    scroll_to_option();
    kel_utility_control::instance().bind_utility_option(this);
    add_event(get_event_update(), this, &kel_utility_set::on_option_update);
    enable_title_drag();
    set_exclude(5, false);
}

kel_utility_set::~kel_utility_set() {
    std::lock_guard<std::recursive_mutex> g(g_mtx);
    if (g_instance == this)
        g_instance = nullptr;
}

void kel_utility_set::on_deleted(kas_event_t*) {
    std::lock_guard<std::recursive_mutex> g(g_mtx);
    if (g_instance == this)
        g_instance = nullptr;
}

void kel_utility_set::on_help() {
    if (const auto& f = get_help_services().open_help)
        f("UTLITY");
}

void kel_utility_set::build_menu() {
    kel_obj* bg = background ? static_cast<kel_obj*>(background) : this;
    menu_bg = new kel_img(bg, pic("utility/1/btn_bg.png").c_str());
    menu_bg->set_pos(4, 0);
    menu_bg->stretch(100, kBodyH);
    const int n = fill_options(0);
    menu = new kel_one_check_btns(menu_bg, n, n, false);
    menu->set_pos(0, 0);
    menu->set_btn_width(100);
    const std::string b = pic("utility/btn1/");
    // Full paths: these pictures are not below the widget folder.
    menu->set_all_btn_images(kel_img_set{b + "btn_off_nor.png", b + "btn_off_hold.png", b + "btn_off_hov.png"},
                             kel_img_set{b + "btn_on_nor.png", b + "btn_on_hold.png", b + "btn_on_hov.png"});
    menu->add_text(option_texts, n);
    for (int i = 0; i < n; ++i)
        if (i >= kEntries || !present[i])
            if (kel_btn* btn = menu->get_btn(i))
                btn->set_hidden(true);
    menu->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_utility_set::on_menu_changed);
    auto* line = new kel_img(bg, pic("storage/file_explorer/line1.png").c_str());
    line->set_pos((int16_t)(menu_bg->get_x() + 100 + 5), 0);
    line->stretch(2, kBodyH);
}

void kel_utility_set::build_pages() {
    kel_obj* bg = background ? static_cast<kel_obj*>(background) : this;
    auto* column_bg = new kel_img(bg, pic("utility/1/utility_bg.png").c_str());
    column_bg->set_pos(kColumnX, 0);
    column_bg->stretch(kColumnW, kColumnH);
    column = new kel_utility_column(bg);
    column->set_pos(kColumnX, 0);
    column->set_size(kColumnW, kColumnH);
    for (int e = 0; e < kEntries; ++e)
        if (present[e])
            pages.push_back(page_maker(e)(column));
    column->add_event(LV_EVENT_SCROLL, this, &kel_utility_set::on_scroll);
    column->add_event(LV_EVENT_SCROLL_BEGIN, this, &kel_utility_set::on_scroll_begin);
    flush_scan_interrupts();
    center();
}

int kel_utility_set::entry_of(int p) const {
    int k = 0;
    for (int e = 0; e < kEntries; ++e)
        if (present[e] && k++ == p)
            return e;
    return -1;
}

void kel_utility_set::on_menu_changed(kas_event_t*) {
    kel_utility_control::instance().set_utility_option((std::uint8_t)menu_position(present, menu->get_selected()), true);
}

void kel_utility_set::scroll_to_option() {
    int p = kel_utility_control::instance().get_utility_option();
    if (p >= present_count)
        p = present_count > 0 ? present_count - 1 : 0;
    int y = 0;
    for (int k = 0; k < p; ++k)
        y += heights[k];
    // The jump is no scroll of the user's: it must not move the selection itself.
    scrolling_ = true;
    if (column && column->obj) {
        lv_obj_update_layout(column->obj);
        lv_obj_scroll_to_y(column->obj, y, LV_ANIM_OFF);
    }
    scrolling_ = false;
    select_entry(p);
}

void kel_utility_set::on_scroll_begin(kas_event_t* e) {
    if (auto* a = static_cast<lv_anim_t*>(kas_event_get_param(e)))
        a->time = 0;
}

void kel_utility_set::on_scroll(kas_event_t*) {
    if (scrolling_ || !column || !column->obj)
        return;
    const int p = scroll_position(heights, lv_obj_get_scroll_y(column->obj));
    select_entry(p);
    kel_utility_control::instance().set_utility_option((std::uint8_t)p, false);
}

void kel_utility_set::on_option_update(kas_event_t*) { scroll_to_option(); }

void kel_utility_set::select_entry(int p) {
    selected_ = p;
    for (int k = 0; k < (int)pages.size(); ++k) {
        if (!pages[k])
            continue;
        if (k == p)
            pages[k]->set_title_selected();
        else
            pages[k]->set_title_normal();
    }
    const int e = entry_of(p);
    if (menu)
        menu->set_selected(e >= 0 ? e : 0);
}
