#include "ui/10_3_inch/bode/kel_bode_scale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <vector>

#include "usr_lib/Assistant.h"
#include "plugins/bode/bode_control.h"
#include "ui/10_3_inch/bode/kel_bode_display_set.h"
#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_deferred.h"
#include "data/lvgl_interface/kel_label.h"
#include "data/language/kel_language_win.h"
#include "data/lvgl_interface/kel_line.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "toolkit/lvgl.h"

namespace {
constexpr const char* kPicDir = "/run/media/mmcblk0p7/oscillograph/picture_suc/bode/";
constexpr short kUnitHz = 2, kUnitDb = 4, kUnitDegree = 9;
constexpr uint16_t kFontSize = 14;

std::string pic(const char* name) { return std::string(kPicDir) + name; }

int clampi(int v, int lo, int hi) { return std::max(lo, std::min(v, hi)); }

kel_label* make_label(kel_obj* parent, uint32_t colour, bool coloured) {
    auto* l = new kel_label(parent, kFontSize, "");
    if (coloured)
        l->set_text_color(colour);
    return l;
}

// The text that the title of section "BODE_DISP_SET" holds ("without menu" when missing).
std::string disp_set_title() {
    menu_text t;
    std::lock_guard<std::mutex> lk(menu_text_mtx);
    kel_language_win loader;
    loader.load_menu_str("BODE_DISP_SET", &t);
    return t.title ? t.title : "without menu";
}
} // namespace

std::string bode_value_text(double v, short unit) {
    Assistant a;
    a.set_value(v, unit, MULTIPLE_UNITY);
    char text[128] = {};
    a.LogicValueToStr(text, sizeof text, 3, 6, true);
    return text;
}

std::string bode_point_text(int i, bool with_phase) {
    bode_control* c = bode_control::instance();
    const bode_point* p = c ? c->point(i) : nullptr;
    if (!p)
        return {};
    const std::string g = bode_value_text(p->gain_db, kUnitDb), f = bode_value_text(p->freq_hz, kUnitHz);
    if (with_phase)
        return ":" + g + "," + bode_value_text(p->phase_deg, kUnitDegree) + "@" + f;
    return ":" + g + "@" + f;
}

int kel_bode_scale::board_size(kel_obj* parent, bool width) {
    // The board reaches to the edge of the first sized object it stands in (the tab page: the
    // result page grows with what it holds), the texts under the plot included, and no further;
    // without one it keeps its full size.
    const int full = width ? kBoardWidth : kBoardHeight;
    if (!parent || !parent->obj)
        return full;
    lv_obj_t* box = parent->obj;
    while (box && (width ? lv_obj_get_style_width(box, LV_PART_MAIN) : lv_obj_get_style_height(box, LV_PART_MAIN)) ==
                      LV_SIZE_CONTENT)
        box = lv_obj_get_parent(box);
    if (!box)
        return full;
    lv_obj_update_layout(box);
    lv_area_t room;
    lv_obj_get_content_coords(box, &room);
    const int left = width ? room.x2 - parent->obj->coords.x1 + 1 : room.y2 - parent->obj->coords.y1 + 1;
    return left > 0 ? std::min(full, left) : full;
}

bode_model& kel_bode_scale::model() { return bode_control::instance()->model(); }

kel_bode_scale::kel_bode_scale(kel_obj* parent)
    : kel_drawing_board(parent, board_size(parent, true), board_size(parent, false)) {
    bode_model& m = model();
    const int h = y1 - y0;

    cursor1 = new kel_img(this, pic("cursor.png").c_str());
    cursor1->stretch_height(h);
    cursor1->set_pos(static_cast<int16_t>(x0 - kCursorHalf), static_cast<int16_t>(y0));
    m.bind_cursor_select1(cursor1);
    cursor1->add_event(get_event_update(), this, &kel_bode_scale::up_cursor1);
    cursor2 = new kel_img(this, pic("cursor1.png").c_str());
    cursor2->stretch_height(h);
    cursor2->set_pos(static_cast<int16_t>(x1 - kCursorHalf), static_cast<int16_t>(y0));
    m.bind_cursor_select2(cursor2);
    cursor2->add_event(get_event_update(), this, &kel_bode_scale::up_cursor2);

    auto marker = [](kel_img* cursor, const char* name) {
        auto* k = new kel_img(cursor, pic(name).c_str());
        k->set_pos(static_cast<int16_t>((kCursorHalf * 2 - k->get_width()) / 2), 0);
        return k;
    };
    gain_marker1 = marker(cursor1, "circle.png");
    phase_marker1 = marker(cursor1, "circle.png");
    m.bind_cursor_selindex(phase_marker1);
    phase_marker1->add_event(get_event_update(), this, &kel_bode_scale::up_cursor_look);
    gain_marker2 = marker(cursor2, "square.png");
    phase_marker2 = marker(cursor2, "square.png");
    for (kel_img* o : {cursor1, gain_marker1, phase_marker1}) {
        o->add_flag(LV_OBJ_FLAG_CLICKABLE);
        o->add_event(LV_EVENT_PRESSED, this, &kel_bode_scale::cb_cursor1);
        o->add_event(LV_EVENT_PRESSING, this, &kel_bode_scale::cb_cursor1);
    }
    for (kel_img* o : {cursor2, gain_marker2, phase_marker2}) {
        o->add_flag(LV_OBJ_FLAG_CLICKABLE);
        o->add_event(LV_EVENT_PRESSED, this, &kel_bode_scale::cb_cursor2);
        o->add_event(LV_EVENT_PRESSING, this, &kel_bode_scale::cb_cursor2);
    }

    disp_btn_step_ = std::make_unique<kel_deferred>(this, [this] { disp_btn->set_disabled(model().get_bode_apply_raw()); });
    redraw_step_ = std::make_unique<kel_deferred>(this, [this] { redraw(); });
    disp_btn = new kel_btn(this);
    disp_btn->set_text(disp_set_title().c_str());
    disp_btn->set_img_width(static_cast<int16_t>(disp_btn->get_text_width() + 20));
    disp_btn->set_pos(200, 10);
    m.bind_apply(disp_btn);
    m.bind_mode(disp_btn);
    disp_btn->add_event(LV_EVENT_CLICKED, this, &kel_bode_scale::cb_disp_btn);
    disp_btn->add_event(get_event_update(), this, &kel_bode_scale::up_disp_btn);

    gain_trace = new kel_line(this);
    phase_trace = new kel_line(this);
    for (auto [line, colour] : {std::pair{gain_trace, kGainColour}, std::pair{phase_trace, kPhaseColour}}) {
        if (!line->obj)
            continue;
        lv_obj_set_style_line_width(line->obj, 2, 0);
        lv_obj_set_style_line_color(line->obj, lv_color_hex(colour & 0xFFFFFF), 0);
    }
    m.bind_amp_disp_switch(gain_trace);
    gain_trace->add_event(get_event_update(), this, &kel_bode_scale::up_gain_trace);
    m.bind_phase_disp_switch(phase_trace);
    phase_trace->add_event(get_event_update(), this, &kel_bode_scale::up_phase_trace);

    db_label = make_label(this, kGainColour, true);
    db_label->set_text("(dB)");
    db_label->set_pos(static_cast<int16_t>(x0 - 40), static_cast<int16_t>(y0 - 40));
    deg_label = make_label(this, kPhaseColour, true);
    deg_label->set_text("(\xC2\xB0)");
    hz_label = make_label(this, 0, false);
    hz_label->set_text("(Hz)");
    gm_label = make_label(this, kGainColour, true);
    m.bind_gm_amp(gm_label);
    m.bind_gm_fre(gm_label);
    gm_label->add_event(get_event_update(), this, &kel_bode_scale::up_gm);
    pm_label = make_label(this, kPhaseColour, true);
    m.bind_pm_pha(pm_label);
    m.bind_pm_fre(pm_label);
    pm_label->add_event(get_event_update(), this, &kel_bode_scale::up_pm);
    legend_circle = new kel_img(this, pic("circle.png").c_str());
    legend_square = new kel_img(this, pic("square.png").c_str());
    readout1 = make_label(this, kReadoutColour, true);
    readout2 = make_label(this, kReadoutColour, true);
    place_side_texts(x1 - x0);

    gain_zero_label = make_label(this, kGainColour, true);
    gain_zero_label->set_text("0");
    phase_zero_label = make_label(this, kPhaseColour, true);
    phase_zero_label->set_text("0");
    for (kel_label*& l : gain_labels)
        l = make_label(this, kGainColour, true);
    for (kel_label*& l : phase_labels)
        l = make_label(this, kPhaseColour, true);
    for (kel_label*& l : freq_labels)
        l = make_label(this, 0, false);

    add_event(get_event_update(), this, &kel_bode_scale::up_board);
    add_event(LV_EVENT_KEY, this, &kel_bode_scale::cb_key);
    clear_flag(LV_OBJ_FLAG_SCROLLABLE);
    m.bind_finish_point(this);
    m.bind_amplitude_base(this);
    m.bind_amplitude_offset(this);
    m.bind_phase_base(this);
    m.bind_phase_offset(this);
    m.bind_start_rate_disp_hz(this);
    m.bind_end_rate_disp_hz(this);
    m.bind_mode(this);

    redraw();
    if (m.get_mode() == 0) {
        update_gain_margin_text();
        update_phase_margin_text();
        phase_visibility();
    }
    gain_visibility();
    update_cursor1();
    update_cursor2();
    phase_elements();
    disp_btn->set_disabled(m.get_bode_apply_raw());
    // The knob keys reach the cursors through the focus; taking it must not scroll the pages.
    clear_flag(LV_OBJ_FLAG_SCROLL_ON_FOCUS);
    if (obj && lv_obj_get_group(obj))
        lv_group_focus_obj(obj);
}

kel_bode_scale::~kel_bode_scale() {
    // The display settings belong to this plot.
    if (kel_bode_display_set::get_instance())
        kel_bode_display_set::new_del_instance(gScreen());
}

void kel_bode_scale::place_side_texts(int width) {
    deg_label->set_pos(static_cast<int16_t>(x1 + 20), static_cast<int16_t>(y0 - 40));
    gm_label->set_pos(static_cast<int16_t>(x0), static_cast<int16_t>(y1 + 50));
    pm_label->set_pos(static_cast<int16_t>(x0), static_cast<int16_t>(gm_label->get_y2() + 10));
    legend_circle->set_pos(static_cast<int16_t>(x0 + width / 2), gm_label->get_y());
    legend_square->set_pos(legend_circle->get_x(), pm_label->get_y());
    readout1->set_pos(static_cast<int16_t>(legend_circle->get_x2() + 20), legend_circle->get_y());
    readout2->set_pos(readout1->get_x(), legend_square->get_y());
    hz_label->set_pos(static_cast<int16_t>(x0 + width / 2), static_cast<int16_t>(y1 + 30));
}

void kel_bode_scale::span(double* ls, double* le) const {
    const bode_model& m = bode_control::instance()->model();
    const double fs = std::max(1, m.get_start_rate_disp_hz());
    const double fe = std::max<double>(m.get_end_rate_disp_hz(), 2 * fs);
    *ls = std::log10(fs);
    *le = std::log10(fe);
}

void kel_bode_scale::up_board(kas_event_t*) { redraw_step_->request(); }

void kel_bode_scale::redraw() {
    ++redraws_;
    if (redraw_step_)
        redraw_step_->cancel(); // drawn now from the current cells
    clear();
    draw_scales();
    draw_freq_axis();
    draw_traces();
}

void kel_bode_scale::draw_scales() {
    bode_model& m = model();
    const int h = y1 - y0;
    const int sg = std::max(1, m.get_amplitude_base()), og = m.get_amplitude_offset();
    const int tg = og + 4 * sg, bg = og - 4 * sg;
    gain_zero_label->set_hidden(true);
    gain_zero_drawn = false;
    bool zero_shown = false;
    for (int k = 0; k <= 8; ++k) {
        const int yk = y0 + k * (h / 8);
        draw_hline2(x0, yk, x1 - x0, kGridColour);
        const int v = tg - k * sg;
        char t[16];
        std::snprintf(t, sizeof t, "%d", v);
        gain_labels[k]->set_text(t);
        gain_labels[k]->set_pos(db_label->get_x(), static_cast<int16_t>(clampi(yk - 10, y0, y1)));
        zero_shown = zero_shown || v == 0;
    }
    if (bg < 0 && 0 < tg && !zero_shown) {
        const int yz = y0 + static_cast<int>(static_cast<double>(tg) / (8.0 * sg) * h);
        draw_hline2(x0, yz, x1 - x0, kGainColour);
        gain_zero_label->set_pos(static_cast<int16_t>(x0 + 20), static_cast<int16_t>(clampi(yz, y0, y1) - 20));
        gain_zero_drawn = true;
        gain_zero_label->set_hidden(!m.get_amp_disp_switch());
    }
    if (m.get_mode() != 0)
        return;
    const int sp = std::max(1, m.get_phase_base()), op = m.get_phase_offset();
    const int tp = op + 4 * sp, bp = op - 4 * sp;
    phase_zero_label->set_hidden(true);
    phase_zero_drawn = false;
    zero_shown = false;
    for (int k = 0; k <= 8; ++k) {
        const int yk = y0 + k * (h / 8);
        const int v = tp - k * sp;
        char t[16];
        std::snprintf(t, sizeof t, "%d", v);
        phase_labels[k]->set_text(t);
        phase_labels[k]->set_pos(deg_label->get_x(), static_cast<int16_t>(clampi(yk - 10, y0, y1)));
        zero_shown = zero_shown || v == 0;
    }
    if (bp < 0 && 0 < tp && !zero_shown) {
        const int yz = y0 + static_cast<int>(static_cast<double>(tp) / (8.0 * sp) * h);
        draw_hline2(x0, yz, x1 - x0, kPhaseZeroColour);
        phase_zero_label->set_pos(static_cast<int16_t>(x1 - 20), static_cast<int16_t>(clampi(yz, y0, y1) - 20));
        phase_zero_drawn = true;
        phase_zero_label->set_hidden(phase_hidden());
    }
}

void kel_bode_scale::draw_freq_axis() {
    double ls, le;
    span(&ls, &le);
    const bode_model& m = model();
    const double fs = std::max(1, m.get_start_rate_disp_hz());
    const double fe = std::pow(10.0, le);
    // Decade steps and multiples stay whole numbers of hertz, so comparisons are exact.
    double e = std::pow(10.0, std::floor(ls));
    double f = std::ceil(fs / e) * e;
    int i = 0;
    while (f <= fe * (1 + 1e-12)) {
        const int x = x0 + static_cast<int>((std::log10(f) - ls) * (x1 - x0) / (le - ls));
        draw_vline2(x, y0, y1 - y0, kGridColour);
        if ((f == e || f == 10 * e) && i < 10) {
            const int t = static_cast<int>(std::lround(std::log10(f)));
            static const int kPow[3] = {1, 10, 100};
            const char* suffix = t / 3 == 0 ? "" : t / 3 == 1 ? "k" : "M";
            char text[16];
            std::snprintf(text, sizeof text, "%d%s", kPow[t % 3], suffix);
            freq_labels[i]->set_text(text);
            freq_labels[i]->set_pos(static_cast<int16_t>(x - 10), static_cast<int16_t>(y1 + 10));
            freq_labels[i]->set_hidden(false);
            ++i;
        }
        if (f >= 10 * e)
            e *= 10;
        f += e;
    }
    for (; i < 10; ++i)
        freq_labels[i]->set_hidden(true);
}

void kel_bode_scale::draw_traces() {
    bode_control* c = bode_control::instance();
    bode_model& m = c->model();
    double ls, le;
    span(&ls, &le);
    const int h = y1 - y0;
    const double sg = std::max(1, m.get_amplitude_base()), tg = m.get_amplitude_offset() + 4 * sg;
    const double sp = std::max(1, m.get_phase_base()), tp = m.get_phase_offset() + 4 * sp;
    const bool phase = m.get_mode() == 0;
    const int n = std::min(m.get_finish_point(), kMaxPoints);
    int i = 0;
    for (; i < n; ++i) {
        const bode_point* p = c->point(i);
        if (!p)
            return; // the traces keep their points, the cursors stay
        const int x = clampi(x0 + static_cast<int>((x1 - x0) / (le - ls) * (std::log10(p->freq_hz) - ls)), x0, x1);
        gain_pts[i] = {static_cast<int16_t>(x),
                       static_cast<int16_t>(clampi(y0 - static_cast<int>(h * 0.125 / sg * (p->gain_db - tg)), y0, y1))};
        if (phase)
            phase_pts[i] = {static_cast<int16_t>(x), static_cast<int16_t>(clampi(
                                                          y0 - static_cast<int>(h * 0.125 / sp * (p->phase_deg - tp)), y0, y1))};
    }
    drawn = i;
    std::vector<lv_point_t> pts(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k)
        pts[static_cast<std::size_t>(k)] = {gain_pts[k].x, gain_pts[k].y};
    gain_trace->set_points(pts.data(), static_cast<uint16_t>(n));
    if (phase) {
        for (int k = 0; k < n; ++k)
            pts[static_cast<std::size_t>(k)] = {phase_pts[k].x, phase_pts[k].y};
        phase_trace->set_points(pts.data(), static_cast<uint16_t>(n));
    }
    const int scan = m.get_scan_index();
    m.set_cursor_select1(0, true);
    m.set_cursor_select2(scan > 0 ? scan - 1 : 0, true);
}

void kel_bode_scale::update_cursor1() { update_cursor(0); }
void kel_bode_scale::update_cursor2() { update_cursor(1); }

void kel_bode_scale::update_cursor(int which) {
    bode_model& m = model();
    kel_img* cursor = which ? cursor2 : cursor1;
    kel_img* gm = which ? gain_marker2 : gain_marker1;
    kel_img* pm = which ? phase_marker2 : phase_marker1;
    kel_label* readout = which ? readout2 : readout1;
    // A cursor cell may name a point past the drawn ones (up to 1002, or a point of a longer
    // earlier sweep): the cursor stands on the last drawn point instead, and without points
    // it stays where it is.
    if (drawn <= 0) {
        readout->set_text("");
        return;
    }
    const int i = clampi(which ? m.get_cursor_select2() : m.get_cursor_select1(), 0, drawn - 1);
    cursor->set_x(static_cast<int16_t>(gain_pts[i].x - kCursorHalf));
    const int mid = y0 + gm->get_height() / 2;
    gm->set_y(static_cast<int16_t>(clampi(gain_pts[i].y - mid, 0, y1 - y0)));
    const bool phase = m.get_mode() == 0;
    if (phase)
        pm->set_y(static_cast<int16_t>(clampi(phase_pts[i].y - mid, 0, y1 - y0)));
    readout->set_text(bode_point_text(i, phase).c_str());
}

void kel_bode_scale::up_cursor_look(kas_event_t*) {
    const unsigned s = model().get_cursor_selindex();
    const std::string on = pic("cursor.png"), off = pic("cursor1.png");
    if (s == 0) {
        cursor1->set_src(on.c_str());
        cursor2->set_src(off.c_str());
    } else if (s == 1) {
        cursor1->set_src(off.c_str());
        cursor2->set_src(on.c_str());
    } else if (s == 2) {
        cursor1->set_src(on.c_str());
        cursor2->set_src(on.c_str());
    }
    cursor1->stretch_height(y1 - y0);
    cursor2->stretch_height(y1 - y0);
}

void kel_bode_scale::pointer(kas_event_t* e, int which) {
    const lv_event_code_t code = lv_event_get_code(e);
    if (code == LV_EVENT_PRESSED) {
        model().set_cursor_selindex(static_cast<unsigned>(which), true);
        return;
    }
    lv_indev_t* d = lv_indev_get_act();
    if (!d)
        return;
    lv_point_t p;
    lv_indev_get_point(d, &p);
    int16_t a[4];
    get_coords_raw(a);
    move_select(clampi(p.x - a[0] - x0 + kCursorHalf, 0, x1 - x0));
}

void kel_bode_scale::move_select(int px) {
    bode_control* c = bode_control::instance();
    bode_model& m = c->model();
    double ls, le;
    span(&ls, &le);
    const float f = static_cast<float>(std::pow(10.0, px * (le - ls) / (x1 - x0) + ls));
    const int n = m.get_finish_point();
    const unsigned sel = m.get_cursor_selindex();
    for (int i = 0; i + 1 < n; ++i) {
        const bode_point* a = c->point(i);
        const bode_point* b = c->point(i + 1);
        if (!a || !b)
            break;
        const float g = a->freq_hz, h = b->freq_hz;
        if (!((g <= f && f <= h) || (h <= f && f <= g)))
            continue;
        const int j = std::fabs(h - f) > std::fabs(g - f) ? i : i + 1;
        if (sel == 0)
            m.set_cursor_select1(j, true);
        else if (sel == 1)
            m.set_cursor_select2(j, true);
    }
}

void kel_bode_scale::cb_key(kas_event_t* e) { handle_key(lv_event_get_key(e)); }

void kel_bode_scale::handle_key(uint32_t key) {
    bode_model& m = model();
    const unsigned sel = m.get_cursor_selindex();
    int c1 = m.get_cursor_select1(), c2 = m.get_cursor_select2();
    if (key == kKeySelect) {
        m.set_cursor_selindex(sel < 2 ? sel + 1 : 0, true);
        return;
    }
    if (key == kKeyDown || key == kKeyUp) {
        const int o = key == kKeyDown ? -1 : 1;
        if (sel == 0 || sel == 2)
            c1 += o;
        if (sel == 1 || sel == 2)
            c2 += o;
        const int last = std::max(0, drawn - 1);
        c1 = clampi(c1, 0, last);
        c2 = clampi(c2, 0, last);
    }
    m.set_cursor_select1(c1, true);
    m.set_cursor_select2(c2, true);
}

void kel_bode_scale::update_gain_margin_text() {
    const bode_model& m = model();
    if (m.get_gm_fre() > 0)
        gm_label->set_text(
            ("GM:" + bode_value_text(m.get_gm_amp(), kUnitDb) + "@" + bode_value_text(m.get_gm_fre(), kUnitHz)).c_str());
    else
        gm_label->set_text("GM: ---");
}

void kel_bode_scale::update_phase_margin_text() {
    const bode_model& m = model();
    if (m.get_pm_fre() > 0)
        pm_label->set_text(("PM:" + bode_value_text(m.get_pm_pha(), kUnitDegree) + "@" +
                            bode_value_text(m.get_pm_fre(), kUnitHz))
                               .c_str());
    else
        pm_label->set_text("PM: ---");
}

bool kel_bode_scale::phase_hidden() {
    const bode_model& m = model();
    return m.get_mode() != 0 || !m.get_phase_disp_switch();
}

void kel_bode_scale::gain_visibility() {
    const bool off = !model().get_amp_disp_switch();
    gain_trace->set_hidden(off);
    for (kel_label* l : gain_labels)
        l->set_hidden(off);
    gain_marker1->set_hidden(off);
    gain_marker2->set_hidden(off);
    gain_zero_label->set_hidden(off || !gain_zero_drawn);
}

void kel_bode_scale::phase_visibility() {
    const bool hidden = phase_hidden();
    phase_trace->set_hidden(hidden);
    for (kel_label* l : phase_labels)
        l->set_hidden(hidden);
    phase_marker1->set_hidden(hidden);
    phase_marker2->set_hidden(hidden);
    phase_zero_label->set_hidden(hidden || !phase_zero_drawn);
}

void kel_bode_scale::phase_elements() {
    const bool hidden = phase_hidden();
    for (kel_obj* o : {static_cast<kel_obj*>(phase_marker1), static_cast<kel_obj*>(phase_marker2),
                       static_cast<kel_obj*>(phase_trace), static_cast<kel_obj*>(deg_label),
                       static_cast<kel_obj*>(gm_label), static_cast<kel_obj*>(pm_label)})
        o->set_hidden(hidden);
    for (kel_label* l : phase_labels)
        l->set_hidden(hidden);
    phase_zero_label->set_hidden(hidden || !phase_zero_drawn);
}

void kel_bode_scale::up_disp_btn(kas_event_t*) {
    disp_btn_step_->request();
    phase_elements();
}

void kel_bode_scale::cb_disp_btn(kas_event_t*) { kel_bode_display_set::new_del_instance(gScreen()); }

void kel_bode_scale::set_plot_width(int width) {
    bode_model& m = model();
    x1 = x0 + width;
    place_side_texts(width);
    const int c1 = m.get_cursor_select1(), c2 = m.get_cursor_select2();
    redraw();
    if (m.get_mode() == 0) {
        update_gain_margin_text();
        update_phase_margin_text();
        phase_visibility();
    }
    gain_visibility();
    phase_elements();
    // Without points the cursors keep their places: the right one moves with the plot's edge.
    if (drawn <= 0)
        cursor2->set_x(static_cast<int16_t>(x1 - kCursorHalf));
    m.set_cursor_select1(c1, true);
    m.set_cursor_select2(c2, true);
}
