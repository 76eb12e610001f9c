#include "ui/10_3_inch/wifi/kel_wifi_set.h"

#include <cstring>
#include <string>

#include "board/api/WifiControl.h"
#include "data/language/dialog_content.h"
#include "widgets/kel_checkbox.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "board/api/kel_indev_wifi.h"
#include "widgets/kel_key_line_edit.h"
#include "data/lvgl_interface/kel_label.h"
#include "widgets/kel_label_box.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "widgets/kel_soft_keyboard_full.h"
#include "widgets/kel_text_edit.h"
#include "ui/10_3_inch/utility/kel_utility.h"
#include "plugins/utility/kel_utility_control.h"
#include "ui/10_3_inch/utility/kel_utility_set.h"
#include "toolkit/lvgl.h"
#include "board/api/utility_network_control.h"

namespace {

constexpr int kFontSize = 16;
constexpr int kButtonWidth = 100;

std::string pic(const std::string& name) { return std::string(kWifiPics) + name; }

kel_img_set pic_set(const std::string& base) {
    return {pic(base + ".png"), pic(base + "_hold.png"), pic(base + "_hov.png")};
}


std::string dialog_text(const char* key) { return get_dialog_content_by_key(key); }

kel_btn* text_button(kel_obj* parent, const char* key) {
    auto* b = new kel_btn(parent);
    b->set_text(dialog_text(key).c_str());
    b->set_img_width(kButtonWidth);
    return b;
}

bool host_is(const std::string& ssid) {
    char host[WifiControl::kTextSize] = {};
    return WifiControl::instance().get_wifi_host(host, sizeof host) && ssid == host;
}

void set_host(const std::string& ssid) {
    WifiControl::instance().set_wifi_host(ssid.c_str(), (unsigned)ssid.size() + 1, false);
}

// The list's rows, stacked top to bottom.
class kel_wifi_rows : public kel_obj {
public:
    explicit kel_wifi_rows(kel_obj* parent) {
        set_lv_obj(lv_obj_create(parent->obj), false, false);
        lv_obj_remove_style_all(obj);
        lv_obj_set_flex_flow(obj, LV_FLEX_FLOW_COLUMN);
        lv_obj_set_style_pad_row(obj, 4, 0);
        lv_obj_set_scroll_dir(obj, LV_DIR_VER);
        lv_obj_add_flag(obj, LV_OBJ_FLAG_SCROLLABLE);
    }
};

} // namespace

std::string wifi_signal_picture(int level) {
    level = level < 0 ? 0 : (level > 4 ? 4 : level);
    return pic("signal_" + std::to_string(level) + ".png");
}

std::function<kel_indev_wifi*()>& wifi_ui_adapter() {
    static std::function<kel_indev_wifi*()> f = [] { return kel_indev_wifi::instance(); };
    return f;
}

// ---------------------------------------------------------------------------- row

kel_wifi_cont::kel_wifi_cont(kel_obj* container, const kas_wifi_info_t& record)
    : kel_btn(container, pic_set("wifi_cont_on"), pic_set("wifi_cont_off"), true), info(record) {
    build();
    WifiControl::instance().bind_wifi_work_status(this);
    add_event(get_event_update(), this, &kel_wifi_cont::on_update);
    add_event(LV_EVENT_CLICKED, this, &kel_wifi_cont::on_click);
    collapse();
    // A list built again while a row was being worked on shows that row as it was.
    const int status = WifiControl::instance().get_wifi_work_status();
    if (status != 0 && host_is(info.ssid))
        apply_work_status(status);
}

void kel_wifi_cont::build() {
    stretch(kWidth, kClosedHeight);
    if (obj)
        lv_obj_clear_flag(obj, LV_OBJ_FLAG_SCROLLABLE);
    signal = new kel_img(this, wifi_signal_picture(info.level).c_str());
    signal->set_pos(10, 0);
    name = new kel_label(this, kFontSize, info.ssid.c_str());
    if (name->obj) {
        lv_label_set_long_mode(name->obj, LV_LABEL_LONG_SCROLL_CIRCULAR);
        lv_obj_set_width(name->obj, 180);
        lv_obj_align_to(name->obj, signal->obj, LV_ALIGN_OUT_RIGHT_MID, 5, 0);
    }
    lock = new kel_img(this, pic("lock.png").c_str());
    lock->set_pos(250, signal->get_y());
    if (!info.secured)
        lock->set_hidden(true);

    info_btn = new kel_btn(this, pic_set("info"));
    info_btn->update_layout();
    name->update_layout();
    info_btn->set_pos((int16_t)(kWidth - 2 * info_btn->get_width()), name->get_y());
    info_btn->add_event(LV_EVENT_CLICKED, this, &kel_wifi_cont::on_info);
    lock->set_hidden(true);

    auto_connect = new kel_checkbox(this, dialog_text("DIALOG_CONTENT_AUTO_CONNECT").c_str());
    auto_connect->set_width(140);
    auto_connect->set_pos(10, (int16_t)(utility_bottom_of(signal) + 10));

    password_box = new kel_label_box(this, dialog_text("DIALOG_CONTENT_PASSWORD").c_str(), 140, 0);
    password_box->set_edit_pos(140, 0);
    password_box->set_pos(10, (int16_t)(utility_bottom_of(auto_connect) + 10));
    password_box->set_kb_max_length(kTextEditKeyboardSize);
    password_box->add_event(get_event_keyboard(), this, &kel_wifi_cont::on_password);
    password_box->get_edit()->add_event(get_event_gesture(), this, &kel_wifi_cont::on_password_open);

    const int16_t button_y = (int16_t)(utility_bottom_of(password_box) + 20);
    connect_btn = text_button(this, "DIALOG_CONTENT_CONNECT");
    connect_btn->set_pos(226, button_y);
    connect_btn->add_event(LV_EVENT_CLICKED, this, &kel_wifi_cont::on_connect);
    cancel_btn = text_button(this, "DIALOG_CONTENT_CANCEL");
    cancel_btn->set_pos(226, button_y);
    cancel_btn->add_event(LV_EVENT_CLICKED, this, &kel_wifi_cont::on_cancel);
    disconnect_btn = text_button(this, "DIALOG_CONTENT_DISCONNECT");
    disconnect_btn->set_pos(226, button_y);
    disconnect_btn->add_event(LV_EVENT_CLICKED, this, &kel_wifi_cont::on_disconnect);
}

// Only a secured network other than the joined one carries the lock.
void kel_wifi_cont::lock_shown(bool on) { lock->set_hidden(!on || connected || !info.secured); }

void kel_wifi_cont::set_connected(bool on) {
    connected = on;
    if (on)
        lock->set_hidden(true);
}

void kel_wifi_cont::add_connected_icon() {
    connected_icon = new kel_img(this, pic("connect.png").c_str());
    connected_icon->set_pos(5, 0);
    signal->set_pos((int16_t)(utility_right_of(connected_icon) + 5), 0);
    if (name->obj)
        lv_obj_align_to(name->obj, signal->obj, LV_ALIGN_OUT_RIGHT_MID, 5, 0);
    lock->set_pos(250, signal->get_y());
}

void kel_wifi_cont::collapse() {
    set_checked(false);
    for (kel_obj* o : {(kel_obj*)connect_btn, (kel_obj*)password_box, (kel_obj*)cancel_btn, (kel_obj*)auto_connect,
                       (kel_obj*)disconnect_btn, (kel_obj*)info_btn})
        o->set_hidden(true);
    lock_shown(true);
    stretch(kWidth, kClosedHeight);
}

void kel_wifi_cont::apply_work_status(int status) {
    // Shown per status: Connect, Cancel, password, auto-connect, Disconnect, info.
    static const bool kShown[5][6] = {
        {false, false, false, false, false, false}, {true, false, false, false, false, false},
        {true, false, true, true, false, false},    {false, true, false, false, false, false},
        {false, false, false, false, true, true},
    };
    utility_network_control& net = utility_network_control::instance();
    if (status < 0 || status > 4) {
        net.set_wifi_set_status(0, false);
        return;
    }
    kel_obj* parts[6] = {connect_btn, cancel_btn, password_box, auto_connect, disconnect_btn, info_btn};
    for (int k = 0; k < 6; ++k)
        parts[k]->set_hidden(!kShown[status][k]);
    set_checked(status != 0);
    lock_shown(status == 0);
    stretch(kWidth, status == 0 ? kClosedHeight : kOpenHeight);
    // An open row holds the list still: no scan while it is 1.
    net.set_wifi_set_status(status == 0 ? 0 : 1, false);
}

void kel_wifi_cont::on_update(kas_event_t*) {
    if (host_is(info.ssid))
        apply_work_status(WifiControl::instance().get_wifi_work_status());
}

void kel_wifi_cont::on_click(kas_event_t*) {
    if (on_opening)
        on_opening(this);
    if (connected)
        row_state = row_state == 0 ? WIFI_ROW_CONNECTED : 0;
    else
        row_state = row_state == 0 ? WIFI_ROW_OPEN : 0;
    set_host(info.ssid);
    WifiControl::instance().set_wifi_work_status((std::uint8_t)row_state, true);
}

void kel_wifi_cont::on_connect(kas_event_t*) {
    switch (row_state) {
    case WIFI_ROW_OPEN:
        row_state = WIFI_ROW_PASSWORD;
        break;
    case WIFI_ROW_PASSWORD:
        set_host(info.ssid);
        WifiControl::instance().set_wifi_password(password_.c_str(), (unsigned)password_.size() + 1, false);
        if (kel_indev_wifi* w = wifi_ui_adapter()())
            w->connect_task_resgister();
        row_state = WIFI_ROW_CONNECTING;
        break;
    case WIFI_ROW_CONNECTING:
        row_state = 0;
        break;
    default:
        break;
    }
    WifiControl::instance().set_wifi_work_status((std::uint8_t)row_state, true);
}

void kel_wifi_cont::on_cancel(kas_event_t*) {
    if (kel_indev_wifi* w = wifi_ui_adapter()())
        w->cancel_connect();
}

void kel_wifi_cont::on_disconnect(kas_event_t*) {
    if (kel_indev_wifi* w = wifi_ui_adapter()())
        w->disconnect();
    utility_network_control& net = utility_network_control::instance();
    net.set_wifi_status(0, true);
    net.set_wifi_update(1, true);
}

void kel_wifi_cont::on_info(kas_event_t*) {
    kel_utility_control::instance().set_utility_option(2, true);
    kel_utility_set::new_del_instance(gScreen());
}

// The key stays with the row; the box shows one mark per character.
void kel_wifi_cont::on_password(kas_event_t*) {
    password_ = password_box->get_text();
    password_box->set_text(std::string(password_.size(), '*').c_str());
}

// A new entry starts empty rather than from the marks.
void kel_wifi_cont::on_password_open(kas_event_t*) {
    if (kel_soft_keyboard_full* k = password_box->get_edit()->get_keyboard())
        k->set_input_text("");
}

// ---------------------------------------------------------------------------- list

kel_wifi_set::kel_wifi_set(kel_obj* parent) : kel_widget(parent) {
    set_size(kel_wifi_cont::kWidth, kHeight);
    rebuild();
    utility_network_control::instance().bind_wifi_update(this);
    add_event(get_event_update(), this, &kel_wifi_set::on_update);
}

void kel_wifi_set::on_update(kas_event_t*) { rebuild(); }

void kel_wifi_set::rebuild() {
    if (container)
        container->close();
    rows.clear();
    container = new kel_wifi_rows(this);
    container->set_size(kel_wifi_cont::kWidth, kHeight);

    kel_indev_wifi* w = wifi_ui_adapter()();
    if (!w)
        return;
    const bool linked = utility_network_control::instance().get_wifi_status() != 0;
    kas_wifi_info_t current;
    const bool has_current = w->get_current_info(current);
    if (has_current) {
        auto* row = new kel_wifi_cont(container, current);
        row->add_connected_icon();
        row->set_connected(true);
        rows.push_back(row);
    }
    const unsigned n = w->size();
    for (unsigned i = 0; i < n; ++i) {
        kas_wifi_info_t e;
        if (!w->get_list_entry(i, e) || e.hidden)
            continue;
        if (linked && has_current && e.ssid == current.ssid)
            continue;
        auto* row = new kel_wifi_cont(container, e);
        row->on_opening = [this](kel_wifi_cont* r) { collapse_others(r); };
        rows.push_back(row);
    }
}

void kel_wifi_set::collapse_others(kel_wifi_cont* keep) {
    for (kel_wifi_cont* r : rows)
        if (r != keep)
            r->collapse();
}
