#include "plugins/decode/DecodeBusDraw.h"

#include "core/channel_order/ChannelOrder.h"
#include "plugins/decode/DecodeControl.h"
#include "plugins/decode/DecodeFieldValues.h"
#include "plugins/decode/DecodeRecordStore.h"
#include "plugins/decode/DecodeSystem.h"
#include "core/area_zoom/kel_area_zoom_control.h"
#include "core/wave_display/wave_window/WaveDisplayHooks.h"
#include "core/wave_display/wave_window/WaveWindow.h"
#include "usr_lib/draw/kel_draw_font_manager.h"
#include "usr_lib/draw/txt_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr std::uint32_t WHITE = 0xFFFFFF, BLACK = 0x000000, RED = 0xFF0000, CYAN = 0x00FFFF;
constexpr int BAND = 36;
constexpr int CHAMFER = 5;
constexpr int CODE_REMOTE = 29;
constexpr int CODE_CAN_ACK = 30;
constexpr int CODE_ACK = 3;
constexpr int NARROW = 5;
constexpr int SCREEN_POINTS = 1000;

void idle_line(wave_canvas* p, const DecodeDrawRect& r, int y0, int from, int to) {
    if (to < from)
        return;
    draw_line(p, r.x + from, y0 + 17, r.x + to, y0 + 17, WHITE);
    draw_line(p, r.x + from, y0 + 19, r.x + to, y0 + 19, WHITE);
}

// A box between the columns, chamfered at both ends, filled black and outlined in colour.
void draw_bus_frame(wave_canvas* p, const DecodeDrawRect& r, int y0, int from, int to, std::uint32_t colour) {
    const int x0 = r.x + from, x1 = r.x + to, mid = y0 + BAND / 2;
    const int c = std::min(CHAMFER, (x1 - x0) / 2);
    fill_rect(p, x0 + c, y0, x1 - c + 1, y0 + BAND + 1, BLACK);
    draw_line(p, x0 + c, y0, x1 - c, y0, colour);
    draw_line(p, x0 + c, y0 + BAND, x1 - c, y0 + BAND, colour);
    draw_line(p, x0, mid, x0 + c, y0, colour);
    draw_line(p, x0, mid, x0 + c, y0 + BAND, colour);
    draw_line(p, x1, mid, x1 - c, y0, colour);
    draw_line(p, x1, mid, x1 - c, y0 + BAND, colour);
}

void draw_bus_label(wave_canvas* p, const DecodeDrawRect& r, int y0, int bus, int type, bool names) {
    const int mid = y0 + 18;
    fill_rect(p, r.x, mid - 7, r.x + 20, mid + 7, WHITE);
    for (int i = 0; i < 7; ++i)
        draw_line(p, r.x + 20 + i, mid - 6 + i, r.x + 20 + i, mid + 6 - i, WHITE);
    kel_draw_font_manager& f = kel_draw_font_manager::instance();
    f.set_size(12);
    wchar_t tag[8];
    std::swprintf(tag, 8, L"B%d", bus + 1);
    const painter_rect box{r.x, mid - 7, r.x + 19, mid + 6};
    TxtPainterRect(p, &box, 0x05, tag, BLACK, WHITE);
    f.set_size(14);
    if (names) {
        const painter_rect name{r.x + 27, y0, r.x + 77, y0 + 18};
        draw_text_rect_inverted(p, &name, 0x44, decode_protocol_name(type), CYAN);
    }
}

} // namespace

void draw_decode_segment(wave_canvas* p, const DecodeDrawRect& r, int y0, double from, double to,
                         std::uint32_t value, std::uint8_t code_flag, int bus) {
    if (from > SCREEN_POINTS || to < 0)
        return;
    from = std::clamp(from, 0.0, static_cast<double>(r.width));
    to = std::min(to, static_cast<double>(r.width));
    const double w = to - from;
    const int code = code_flag & 0x7F;
    const bool flagged = (code_flag & 0x80) != 0;
    const DecodeFieldLabel* e = get_bus_flag(nullptr, bus, code);
    DecodeControl* c = DecodeControl::instance();
    if (!e || !c)
        return;
    const int type = c->get_decode_type(bus);
    std::uint32_t colour = e->colour;
    bool text = false;
    bool narrow_data = false;
    if (type == DECODE_TYPE_I3C || type == DECODE_TYPE_CAN_XL) {
        const int ack = type == DECODE_TYPE_I3C ? 3 : 13;
        narrow_data = type == DECODE_TYPE_I3C && code == 7 && flagged && w <= NARROW;
        if (narrow_data || w <= NARROW) {
            colour = WHITE;
        } else {
            text = true;
            if (code == ack && value != 0)
                colour = RED;
        }
    } else if (type == DECODE_TYPE_1WIRE) {
        if (w <= NARROW)
            colour = WHITE;
        else
            text = true;
    } else if (code == CODE_ACK) {
        text = type == DECODE_TYPE_ARINC429 && w > NARROW;
    } else if (code == CODE_CAN_ACK) {
        colour = value != 0 ? RED : WHITE;
    } else {
        text = w > NARROW;
    }
    if (!narrow_data && flagged)
        colour = RED;
    draw_bus_frame(p, r, y0, static_cast<int>(from), static_cast<int>(to), colour);
    if (!text)
        return;
    wchar_t val[40] = L"";
    if (!e->label_only)
        format_decode_value_w(val, 40, value, c->get_dis_format(bus), get_field_bit_width(nullptr, code, bus));
    kel_draw_font_manager& f = kel_draw_font_manager::instance();
    const int vw = f.text_width(val);
    const painter_rect box{r.x + static_cast<int>(from), y0, r.x + static_cast<int>(to), y0 + BAND};
    std::wstring shown;
    if (vw >= w) {
        if (f.text_width(L"x") < w)
            shown = L"x";
    } else {
        shown = L"x";
        for (const wchar_t* label : {e->long_label, e->medium_label, e->short_label})
            if (f.text_width(label) + vw < w) {
                shown = std::wstring(label) + val;
                break;
            }
    }
    if (!shown.empty())
        draw_text_rect_inverted(p, &box, 0x45, shown.c_str(), colour);
}

void draw_decode_bus(DecodeRecordStore* store, wave_canvas* p, const DecodeDrawRect& r, int zoom_view, int bus) {
    DecodeControl* c = DecodeControl::instance();
    DecodeSystem* sys = get_decode_system();
    if (!store || !p || !c || !sys || !DecodeModel::bus_ok(bus) || r.width <= 0)
        return;
    const DecodeLinks& l = c->links();
    if (c->get_bus_switch(bus) != DECODE_ON || (l.scan_running && l.scan_running()))
        return;
    const std::uint8_t source = sys->select_decode_source(bus);
    if (source > DECODE_SRC_LAST_ANALOG && !(l.la_active && l.la_active()))
        return;
    const int y0 = r.y + c->get_bus_line_pos(bus);
    DATA_ZOOM_INFO display, info;
    int prev = 0;
    if (sys->get_decode_window(source, &display, &info)) {
        const bool coarse = l.coarse_samples && l.coarse_samples(source);
        DATA_ZOOM_INFO current = info;
        double L = 0, R = 0;
        if (zoom_view) {
            const int ch = ChannelOrder::instance().get_current_channel();
            if (l.source_info)
                l.source_info(ch, &current);
            L = kel_area_zoom_control::get_instance().get_left_time() * 1e12;
            R = kel_area_zoom_control::get_instance().get_right_time() * 1e12;
        }
        DecodeRecordSnapshot recs = store->records(bus);
        for (const DecodeRecord& rec : *recs) {
            if (rec.code() == CODE_REMOTE)
                continue;
            if (rec.start < display.FromLeft || rec.end < display.FromLeft)
                continue;
            double from, to;
            if (!zoom_view) {
                const std::int64_t xa = display.src_to_dst_index(rec.start, coarse);
                const std::int64_t xb = display.src_to_dst_index(rec.end, coarse);
                if (xa >= display.Right)
                    break;
                if (xb <= display.Left)
                    continue;
                from = static_cast<double>(std::max(xa, display.Left)) * r.width / SCREEN_POINTS;
                to = static_cast<double>(std::min(xb, display.Right)) * r.width / SCREEN_POINTS;
            } else {
                if (!(R > L))
                    break;
                double ta = (static_cast<double>(rec.start) - current.Trigger) * current.SampleTime;
                double tb = (static_cast<double>(rec.end) - current.Trigger) * current.SampleTime;
                if (tb <= L)
                    continue;
                if (ta >= R)
                    break;
                ta = std::clamp(ta, L, R);
                tb = std::clamp(tb, L, R);
                from = (ta - L) / (R - L) * r.width;
                to = (tb - L) / (R - L) * r.width;
            }
            if (from > to)
                continue;
            if (from > 0)
                idle_line(p, r, y0, prev, static_cast<int>(from));
            prev = static_cast<int>(to);
            if (to <= from + 1) {
                for (int x = static_cast<int>(from); x <= static_cast<int>(to); ++x)
                    draw_line(p, r.x + x, y0, r.x + x, y0 + BAND, WHITE);
            } else {
                draw_decode_segment(p, r, y0, from, to, rec.data, rec.code_flag, bus);
            }
        }
    }
    idle_line(p, r, y0, prev, r.width - 1);
    draw_bus_label(p, r, y0, bus, c->get_decode_type(bus), c->get_lable_switch(bus) == DECODE_ON);
}

WaveOverlay decode_wave_overlay() {
    return {
        .draw = [](const WaveLayerTarget& t) {
            DecodeRecordStore* store = get_decode_bus();
            if (!store || !t.window)
                return;
            const DecodeDrawRect r{t.rect.x, t.rect.y, t.rect.width, t.rect.height};
            for (int bus = 0; bus < DECODE_BUS_COUNT; ++bus)
                draw_decode_bus(store, t.window, r, t.layer, bus);
        },
    };
}
