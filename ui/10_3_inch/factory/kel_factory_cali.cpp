#include "ui/10_3_inch/factory/kel_factory_cali.h"

#include <chrono>
#include <cstdio>
#include <thread>
#include <fstream>
#include <sstream>
#include <string>

#include "board/api/ADC_Ctrl.h"
#include "core/calibrate/Calibration.h"
#include "core/horizontal/XControl.h"
#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_keyboard.h"
#include "widgets/kel_knob_box_num.h"
#include "data/lvgl_interface/kel_label.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "toolkit/lvgl.h"
#include "data/sys_param/cell_factory.h"
#include "data/sys_param/cell_hooks.h"
#include "platform/sys_path.h"
#include "plugins/fan/FanControl.h"
#include "plugins/utility/kel_utility_control.h"
#include "ui/10_3_inch/factory/factory_mode.h"

namespace {

kel_factory_cali* g_instance = nullptr;
// Flipped at every "302_reg" press for the life of the process.
std::uint8_t g_reg_302 = 1;

constexpr const char* kRowNames[kel_factory_cali::kRows] = {"1mV",  "2mV",   "5mV",   "10mV",  "20mV",
                                                            "50mV", "100mV", "200mV", "500mV", "1V",
                                                            "2V",   "5V",    "10V"};
constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kGreen = 0x00FF00;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint16_t kRegTest300 = 0x300;
constexpr std::uint16_t kRegTest302 = 0x302;

} // namespace

const char* kel_factory_cali::status_text(int type, int state) {
    if (type == 3 || type == 4) {
        switch (state) {
        case 0:
            return type == 3 ? "请输入50Ω 400mv\n 300M正弦波信号!" : "请输入g50Ω 1.2v\n 300M正弦波信号!";
        case 1:
            return "校正中。。。。";
        case 3:
            return "校正完成";
        default:
            return "校正出错";
        }
    }
    switch (state) {
    case 0:
        return "等待测量信号";
    case 1:
        return "校正完成，请切换信号";
    case 2:
        return "校正中。。。";
    case 3:
        return "校正完成，请切换通道";
    default:
        return "校正出错";
    }
}

namespace {

// The rate is 0 while nothing was scanned: errors without scans are no defect rate.
double defect_rate(int count, int errors) { return count > 0 ? 100.0 * errors / count : 0.0; }

std::string scan_values(const std::int16_t* v, int from, int to) {
    std::string s;
    char buf[16];
    for (int i = from; i < to; ++i) {
        if (v[i] < 0)
            s += "x ";
        else {
            std::snprintf(buf, sizeof buf, "%d ", v[i]);
            s += buf;
        }
    }
    return s;
}

std::string read_awg_cal_file() {
    std::ifstream in(osc::sys_path(kel_factory_cali::kAwgCalFile), std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "Error opening file\n");
        return "未找到文件";
    }
    std::ostringstream s;
    s << in.rdbuf();
    if (in.bad()) {
        std::fprintf(stderr, "Error reading file\n");
        return s.str() + "\n...";
    }
    return s.str();
}

kel_obj* black_panel(kel_obj* parent) {
    auto* p = new kel_obj();
    lv_obj_t* o = lv_obj_create(parent->obj);
    p->set_lv_obj(o, false, false);
    lv_obj_set_size(o, 300, 400);
    lv_obj_set_style_bg_color(o, lv_color_black(), 0);
    lv_obj_set_style_bg_opa(o, LV_OPA_COVER, 0);
    lv_obj_add_flag(o, LV_OBJ_FLAG_HIDDEN);
    return p;
}

int g_reg_360 = 0;
// Made once: the cell registry keeps names for the life of the process; each window resets it.
DataCellIO<int>* reg_360_cell() {
    static DataCellIO<int>* c =
        newDataCellIO<int>(CELL_STORE_VOLATILE, "reg_360", &g_reg_360, 0, 0, 31, clamp_to_limits<int>);
    return c;
}

} // namespace

FactoryCaliLinks& factory_cali_links() {
    static FactoryCaliLinks l;
    return l;
}

kel_factory_cali* kel_factory_cali::instance() { return g_instance; }
std::uint8_t kel_factory_cali::reg_302_next() { return g_reg_302; }

kel_factory_cali* kel_factory_cali::toggle() {
    if (g_instance) {
        kel_factory_cali* w = g_instance;
        w->detach();
        w->close();
        return nullptr;
    }
    g_instance = new kel_factory_cali(gScreen());
    return g_instance;
}

kel_factory_cali::kel_factory_cali(kel_obj* parent) : kel_window(parent, kWindowTitleHeight, "HORIZON", true, true, true) {
    set_size(800, 600);
    center();
    enable_title_drag();
    if (Calibration* c = get_calibration())
        c->mark_all_scales_pending();
    reg_360_cell()->set(0, false);
    build_controls();
}

kel_factory_cali::~kel_factory_cali() { detach(); }

void kel_factory_cali::on_delete(kas_event_t* e) {
    detach();
    kel_window::on_delete(e);
}

// Closing ends a factory calibration in progress (its waiting step is released).
void kel_factory_cali::detach() {
    if (detached_)
        return;
    detached_ = true;
    if (g_instance == this)
        g_instance = nullptr;
    if (Calibration* c = get_calibration())
        if (c->get_calibration_mode() != 0)
            c->stop_calibration();
}

kel_btn* kel_factory_cali::button(int16_t x, int16_t y, const char* caption, int16_t width) {
    // A plain key face (the default face is a switch with a knob over the caption).
    const std::string keys = kKeyPictureDir;
    auto* b = new kel_btn(background, kel_img_set{keys + "btn_off.png", keys + "btn_hold.png", keys + "btn_hov.png"});
    b->set_img_width(width > 0 ? width : 95);
    b->set_text(caption);
    b->set_pos(x, y);
    return b;
}

void kel_factory_cali::build_controls() {
    FactoryCaliLinks& l = factory_cali_links();
    Calibration* cal = get_calibration();

    save_btn = button(250, 350, "保存参数", 150);
    save_btn->add_event(LV_EVENT_CLICKED, this, &kel_factory_cali::cb_save);
    static const char* kAmp[4] = {"通道1幅度校准", "通道2幅度校准", "通道3幅度校准", "通道4幅度校准"};
    for (int ch = 0; ch < 4; ++ch) {
        amp_btns[ch] = button(450, static_cast<int16_t>(50 + 100 * ch), kAmp[ch], 140);
        amp_btns[ch]->add_event(LV_EVENT_CLICKED, this, &kel_factory_cali::cb_amplitude);
    }
    abort_btn = button(450, 505, "退出幅度校正", 140);
    abort_btn->add_event(LV_EVENT_CLICKED, this, &kel_factory_cali::cb_abort);
    factory_mode_btn = button(450, 550, "进入工厂模式", 120);
    factory_mode_btn->add_event(LV_EVENT_CLICKED, this, &kel_factory_cali::cb_factory_mode);

    channel_label = new kel_label(background, 16, "Channel1");
    channel_label->set_pos(200, 250);
    status_label = new kel_label(background, 16, "等待校正");
    status_label->set_pos(200, 300);
    for (int i = 0; i < kRows; ++i) {
        rows[i] = new kel_label(background, 16, "10mv");
        rows[i]->set_pos(10, static_cast<int16_t>(10 + 30 * i));
        rows[i]->add_event(get_event_update(), this, &kel_factory_cali::cb_rows);
    }
    channel_label->add_event(get_event_update(), this, &kel_factory_cali::cb_cal_ch);
    status_label->add_event(get_event_update(), this, &kel_factory_cali::cb_cal_state);
    if (cal) {
        cal->bind_cal_ch(channel_label);
        cal->bind_cal_state(status_label);
        for (kel_label* r : rows) {
            cal->bind_cal_all_state(r);
            cal->bind_cal_yscale(r);
        }
    }

    build_adc_controls();
    build_panels();
    // The rows show the freshly marked state at once (the marking notifies nobody).
    refresh_scale_rows();

    if (l.remote_factory && l.remote_factory()) {
        for (kel_btn* b : amp_btns)
            b->set_disabled(true);
        for (kel_btn* b : {factory_mode_btn, save_btn, awg_btns[0], awg_btns[1], delay_btns[0], delay_btns[1]})
            b->set_disabled(true);
    }
}

void kel_factory_cali::build_adc_controls() {
    adc_window_btn = button(100, 450, "显示ADC窗");
    adc_window_btn->add_event(LV_EVENT_CLICKED, this, &kel_factory_cali::cb_adc_window);
    adc_window_btn->add_event(get_event_update(), this, &kel_factory_cali::cb_adc_refresh);
    rescan_btn = button(200, 450, "ADC_SCAN_RE");
    rescan_btn->add_event(LV_EVENT_CLICKED, this, &kel_factory_cali::cb_rescan);
    reg_300_btn = button(340, 450, "300_reg");
    reg_300_btn->add_event(LV_EVENT_CLICKED, this, &kel_factory_cali::cb_300);
    reg_302_btn = button(450, 450, "302_reg");
    reg_302_btn->add_event(LV_EVENT_CLICKED, this, &kel_factory_cali::cb_302);

    lvds_box = new kel_knob_box_num(background, "adc_lvds_current", nullptr, 0, false);
    lvds_box->set_pos(550, 450);
    lvds_box->set_text("0");
    lvds_box->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_factory_cali::cb_lvds);

    temp_label = new kel_label(background, 16, "");
    temp_label->set_pos(50, 0);
    for (int a = 0; a < 2; ++a) {
        stats_labels[a] = new kel_label(background, 16, "");
        stats_labels[a]->set_pos(50, a == 0 ? 30 : 180);
    }
    XControl* x = get_x_controller();
    for (int r = 0; r < FactoryCaliLinks::kScanRows; ++r)
        for (int k = 0; k < 3; ++k) {
            table[r][k] = new kel_label(background, 16, "");
            table[r][k]->set_pos(300, static_cast<int16_t>(10 + 30 * r));
        }
    for (int r = 0; r < FactoryCaliLinks::kScanRows; ++r) {
        table[r][0]->add_event(get_event_update(), this, &kel_factory_cali::cb_adc_refresh);
        if (x)
            x->bind_scale(0, false, table[r][0]);
    }
}

void kel_factory_cali::build_panels() {
    awg_panel = black_panel(background);
    awg_text = new kel_label(awg_panel, 16, read_awg_cal_file().c_str());
    static const char* kAwg[3] = {"显示awg cal", "隐藏awg cal", "开始 tct"};
    for (int i = 0; i < 3; ++i) {
        awg_btns[i] = button(0, 0, kAwg[i], 120);
        lv_obj_align(awg_btns[i]->obj, LV_ALIGN_BOTTOM_RIGHT, static_cast<lv_coord_t>(-200 * (i + 1)), -20);
    }
    awg_btns[0]->add_event(LV_EVENT_CLICKED, this, &kel_factory_cali::cb_panel);
    awg_btns[1]->add_event(LV_EVENT_CLICKED, this, &kel_factory_cali::cb_panel);
    awg_btns[2]->add_event(LV_EVENT_CLICKED, this, &kel_factory_cali::cb_fan);

    delay_panel = black_panel(background);
    auto* inter = new kel_label(delay_panel, 16, "interweave");
    inter->set_pos(0, 0);
    auto* uninter = new kel_label(delay_panel, 16, "uninterweave");
    uninter->set_pos(160, 0);
    static const keyboard_limits kDelayLimits{0, 0, 31, 0};
    for (int col = 0; col < 2; ++col)
        for (int i = 0; i < 3; ++i) {
            auto* b = new kel_knob_box_num(delay_panel, "", &kDelayLimits, 0, true);
            b->set_pos(static_cast<int16_t>(160 * col), static_cast<int16_t>(20 + 40 * i));
            b->set_value(0);
        }
    static const char* kDelay[2] = {"显示ch_delay", "隐藏ch_delay"};
    for (int i = 0; i < 2; ++i) {
        delay_btns[i] = button(0, 0, kDelay[i], 120);
        lv_obj_align(delay_btns[i]->obj, LV_ALIGN_BOTTOM_LEFT, i == 0 ? 1 : 130, -60);
    }
    delay_btns[0]->add_event(LV_EVENT_CLICKED, this, &kel_factory_cali::cb_panel);
    delay_btns[1]->add_event(LV_EVENT_CLICKED, this, &kel_factory_cali::cb_panel);
}

void kel_factory_cali::refresh_status() {
    Calibration* c = get_calibration();
    if (!c)
        return;
    status_label->set_text(status_text(c->get_calibration_mode(), c->get_cal_state()));
    status_label->set_text_rgb(kRed);
}

void kel_factory_cali::refresh_scale_rows() {
    Calibration* c = get_calibration();
    if (!c)
        return;
    const std::uint32_t pending = c->get_cal_all_state();
    const int current = c->get_cal_yscale();
    char buf[48];
    for (int i = 0; i < kRows; ++i) {
        const bool todo = (pending >> (i + 1)) & 1u;
        std::snprintf(buf, sizeof buf, "%s   %s", kRowNames[i], todo ? "x" : "√");
        rows[i]->set_text(buf);
        rows[i]->set_text_rgb(i == current ? (todo ? kRed : kGreen) : kWhite);
    }
    std::snprintf(buf, sizeof buf, "Channel%d", c->get_cal_ch() + 1);
    channel_label->set_text(buf);
}

void kel_factory_cali::set_cal_controls_hidden(bool hidden) {
    channel_label->set_hidden(hidden);
    status_label->set_hidden(hidden);
    for (kel_btn* b : amp_btns)
        b->set_hidden(hidden);
    factory_mode_btn->set_hidden(hidden);
    save_btn->set_hidden(hidden);
    for (kel_label* r : rows)
        r->set_hidden(hidden);
}

void kel_factory_cali::toggle_adc_window() {
    const bool previous = adc_window_;
    adc_window_ = !adc_window_;
    if (auto& f = factory_cali_links().set_scan_test_stop)
        f(previous);
    set_cal_controls_hidden(adc_window_);
    refresh_adc_window();
}

void kel_factory_cali::refresh_adc_window() {
    if (!adc_window_) {
        for (auto& row : table)
            for (kel_label* t : row)
                t->set_text("x ");
        for (kel_label* s : stats_labels)
            s->set_text("x ");
        temp_label->set_text("");
        return;
    }
    FactoryCaliLinks& l = factory_cali_links();
    std::int16_t values[FactoryCaliLinks::kScanRows][FactoryCaliLinks::kScanValues] = {};
    int positions[FactoryCaliLinks::kScanRows] = {};
    if (!l.scan_window || !l.scan_window(values, positions))
        return;
    char buf[128];
    std::snprintf(buf, sizeof buf, "Temp: %.2f", l.board_temperature ? l.board_temperature() : 0.0f);
    temp_label->set_text(buf);
    for (int r = 0; r < FactoryCaliLinks::kScanRows; ++r) {
        const int s = positions[r];
        const bool inside = s >= 0 && s < FactoryCaliLinks::kScanValues;
        table[r][0]->set_text(scan_values(values[r], 0, inside ? s : FactoryCaliLinks::kScanValues).c_str());
        table[r][1]->set_text(inside ? scan_values(values[r], s, s + 1).c_str() : "");
        table[r][1]->set_text_rgb(kRed);
        table[r][2]->set_text(inside ? scan_values(values[r], s + 1, FactoryCaliLinks::kScanValues).c_str() : "");
        lv_obj_update_layout(table[r][0]->obj);
        lv_obj_align_to(table[r][1]->obj, table[r][0]->obj, LV_ALIGN_OUT_RIGHT_MID, 0, 0);
        lv_obj_update_layout(table[r][1]->obj);
        lv_obj_align_to(table[r][2]->obj, table[r][1]->obj, LV_ALIGN_OUT_RIGHT_MID, 0, 0);
    }
    int cnt[2] = {}, err[2] = {};
    if (l.scan_stats)
        l.scan_stats(&cnt[0], &err[0], &cnt[1], &err[1]);
    for (int a = 0; a < 2; ++a) {
        std::snprintf(buf, sizeof buf, "ADC%d :\nCnt = %d\nErr = %d\ndefect rate = %3.3f%c", a, cnt[a], err[a],
                      defect_rate(cnt[a], err[a]), '%');
        stats_labels[a]->set_text(buf);
    }
}

void kel_factory_cali::cb_lvds(kas_event_t*) { on_lvds_current_changed(lvds_box->get_event_value() == kel_knob_box::kStepDown); }

void kel_factory_cali::on_lvds_current_changed(bool decrement) {
    int code = lvds_code_ + (decrement ? -1 : 1);
    code = code < 0 ? 0 : code > 7 ? 7 : code;
    lvds_code_ = code;
    if (auto& f = factory_cali_links().set_lvds_current)
        f(code);
    reg_360_cell()->set(code, true);
    char buf[8];
    std::snprintf(buf, sizeof buf, "%d", code);
    lvds_box->set_text(buf);
}

void kel_factory_cali::press_300_reg() {
    auto& f = factory_cali_links().fpga_write;
    if (!f)
        return;
    f(kRegTest300, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    f(kRegTest300, 1);
}

void kel_factory_cali::press_302_reg() {
    const std::uint8_t v = g_reg_302;
    if (auto& f = factory_cali_links().fpga_write)
        f(kRegTest302, v);
    reg_302_btn->set_text(v == 1 ? "reg_302_1" : "reg_302_0");
    g_reg_302 = v ? 0 : 1;
}

void kel_factory_cali::cb_save(kas_event_t*) {
    UtilityLinks& ul = utility_links();
    if (ul.save_factory_data)
        ul.save_factory_data();
    if (ul.prompt)
        ul.prompt(kel_utility_control::kPromptSaveSuccess);
}

void kel_factory_cali::cb_amplitude(kas_event_t* e) {
    Calibration* c = get_calibration();
    for (int ch = 0; ch < 4 && c; ++ch)
        if (lv_event_get_current_target(e) == amp_btns[ch]->obj)
            c->request_factory_gain_cali(ch);
}

void kel_factory_cali::cb_abort(kas_event_t*) {
    if (Calibration* c = get_calibration())
        c->stop_calibration();
}

void kel_factory_cali::cb_factory_mode(kas_event_t*) { open_factory_mode(); }

void kel_factory_cali::cb_rescan(kas_event_t*) {
    if (ADC_Ctrl* adc = get_adc_ctrl())
        adc->request_realign();
}

void kel_factory_cali::cb_fan(kas_event_t*) { set_fan_full_speed(); }

void kel_factory_cali::cb_panel(kas_event_t* e) {
    lv_obj_t* src = lv_event_get_current_target(e);
    if (src == awg_btns[0]->obj || src == awg_btns[1]->obj)
        awg_panel->set_hidden(src == awg_btns[1]->obj);
    else
        delay_panel->set_hidden(src == delay_btns[1]->obj);
}
