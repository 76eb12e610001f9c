#include "core/logic_analyzer/LaDraw.h"

#include "core/horizontal/XControl.h"
#include "base/console_log.h"
#include "usr_lib/draw/kel_draw_font_manager.h"
#include "usr_lib/draw/txt_painter.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cwchar>
#include <vector>

namespace {

constexpr std::uint32_t SELECTED = 0x0000FF, BUS0 = 0xFF7FFF, BUS1 = 0xFFFFFF, ODD = 0x00FF00, EVEN = 0x00FFFF;
constexpr int LABEL_BOX = 30;
constexpr int DEFAULT_FONT = 16;
constexpr int LABEL_CHARS = 11;
// How far a name's box may start above its window: the painter sets a line's letters three rows
// below the top of a box as high as the font plus two, and the waveform window's frame covers
// the area's first two rows (its border and its shade), so a box from one row above the area
// shows the first row's name whole.
constexpr int kNameBoxAbove = 1;

bool zoom_timebase() {
    XControl* x = get_x_controller();
    return x && x->is_zoom_enabled();
}

bool mapping_ok(const DATA_ZOOM_INFO& d) { return d.bValid != 0 && d.Left <= 1000 && d.Right >= 0; }

void set_font(int size) { kel_draw_font_manager::instance().set_size(size); }

void text_in(wave_canvas* w, int x1, int y1, int x2, int y2, std::uint32_t flags, const wchar_t* t, std::uint32_t c) {
    const painter_rect box{x1, y1, x2, y2};
    draw_text_rect_inverted(w, &box, flags, t, c);
}

// A value box between columns c and d of the frame D0 .. E0, rows y_bot and y_top.
void draw_value_box(wave_canvas* w, const LaRect& r, int d0, int e0, int c, int d, int y_bot, int y_top,
                    const wchar_t* text, std::uint32_t colour) {
    const int xs = c >= 1000 ? r.x + r.width : r.x + c;
    const int xe = d >= 1000 ? r.x + r.width : r.x + d;
    const int ym = (y_bot + y_top) / 2;
    const bool wide = xs + 6 < xe;
    const bool left = c > d0 + 3, right = d < e0 - 3;
    if (!left && !right) {
        draw_line(w, xs, y_bot, xe, y_bot, colour);
        draw_line(w, xs, y_top, xe, y_top, colour);
    } else if (wide) {
        if (left) {
            draw_line(w, xs, ym, xs + 3, y_bot, colour);
            draw_line(w, xs, ym, xs + 3, y_top, colour);
        }
        if (right) {
            draw_line(w, xe - 4, y_bot + 1, xe, ym, colour);
            draw_line(w, xe - 3, y_top, xe, ym, colour);
        }
        const int a = left ? xs + 3 : xs, b = right ? xe - 3 : xe;
        draw_line(w, a, y_bot, b, y_bot, colour);
        draw_line(w, a, y_top, b, y_top, colour);
    } else {
        if (left) {
            draw_line(w, xs, ym, std::min(xs + 3, xe), y_bot, colour);
            draw_line(w, xs, ym, std::min(xs + 3, xe), y_top, colour);
        }
        if (right) {
            draw_line(w, xs < xe - 4 ? xe - 4 : xs, y_bot + 1, xe, ym, colour);
            draw_line(w, xs < xe - 3 ? xe - 3 : xs, y_top, xe, ym, colour);
        }
    }
    kel_draw_font_manager& f = kel_draw_font_manager::instance();
    const wchar_t* shown = text;
    if (f.text_width(text) >= xe - xs) {
        if (f.text_width(L"x") >= xe - xs)
            return;
        shown = L"x";
    }
    text_in(w, xs, std::min(y_bot, y_top), xe, std::max(y_bot, y_top), 0x45, shown, colour);
}

int draw_bus_values(Logic_Analyzer_System& sys, Logic_Analyzer_Control& c, wave_canvas* w, const LaRect& r, int bus,
                    int top, int bottom, int h, std::uint32_t colour) {
    const int size = c.get_wave_size(0);
    const bool zoom = zoom_timebase();
    const int l = top + h;
    int limit = l + 5, m = 5;
    if (l + 5 >= bottom) {
        limit = bottom;
        m = std::max(2, (bottom - top + 2) / 5);
    }
    const int y_top = top + m;
    int y_bot = y_top + h, ret = limit;
    if (size == 0 && zoom) {
        y_bot = y_top + h + 5;
        ret = limit + 10;
    } else if ((size == 1 && !zoom) || size == 2) {
        y_bot = y_top + h - 10;
    }
    set_font(la_label_font(size));
    wchar_t name[8];
    std::swprintf(name, 8, L"B%d", bus + 1);
    text_in(w, r.x, y_top, r.x + LABEL_BOX, y_bot, 0x45, name, colour);
    const LaBusRecord* recs = zoom ? sys.get_la_bus_zoom_records(bus) : sys.get_la_bus_records(bus);
    const DATA_ZOOM_INFO& d = sys.display_mapping(false);
    double scale = 1;
    int d0 = 0, e0 = 0;
    if (r.width % 1000 == 0) {
        d0 = static_cast<int>(((d.Left % 1000) + 1000) % 1000);
        e0 = static_cast<int>(d.Right);
    } else {
        const int f = r.width % 1000;
        scale = 1000.0 / f;
        d0 = static_cast<int>(((d.Left * f / 1000) % f + f) % f);
        e0 = r.width - d0;
    }
    if (zoom) {
        d0 = r.x;
        e0 = r.width % 1000 == 0 ? 1000 : r.width % 1000;
    }
    auto col = [&](std::int32_t q) { return static_cast<int>(static_cast<float>(q) / static_cast<float>(scale) + 1); };
    if (recs) {
        const int format = c.get_bus_data_format(0, bus), width = c.get_bus_bitwidth(0, bus);
        if (!(recs[0].start < recs[0].end)) {
            draw_value_box(w, r, d0, e0, d0, e0, y_bot, y_top, L"x", colour);
        } else {
            if (recs[0].start > 0)
                draw_value_box(w, r, d0, e0, d0, col(recs[0].start), y_bot, y_top, L"x", colour);
            for (int k = 0; k < LA_DISPLAY_RECORDS && recs[k].end != 0; ++k) {
                if (recs[k].start >= recs[k].end)
                    continue;
                wchar_t text[32];
                format_bus_value(text, 32, static_cast<std::uint32_t>(recs[k].value), format, width);
                draw_value_box(w, r, d0, e0, col(recs[k].start), col(recs[k].end), y_bot, y_top, text, colour);
            }
        }
    }
    set_font(DEFAULT_FONT);
    return ret;
}

// A column array as the waveform traces are drawn (line_wave): code 2048 in the middle of
// the rectangle and 2048 +- 2000 at its edges, each column a vertical run from the previous
// column's level to its own, rows kept inside the rectangle; FLT_MAX leaves a gap.
void draw_chart_columns(wave_canvas* w, const LaRect& plot, const float* codes, std::uint32_t colour) {
    const int c = plot.width % 1000 == 0 ? 1000 : plot.width % 1000;
    const int h = plot.height;
    if (h <= 0)
        return;
    auto row = [h](float v) {
        const double r = h * 0.5 + (2048.0 - v) * h / 4000.0;
        return std::clamp(static_cast<int>(std::clamp(r, -1e6, 1e6)), 1, std::max(h - 1, 1));
    };
    float prev_min = codes[0], prev_max = codes[1000];
    for (int k = 0; k < c; ++k) {
        const int i = static_cast<int>(static_cast<long>(k) * 1000 / c);
        if (codes[i] == FLT_MAX || codes[i + 1000] == FLT_MAX) {
            prev_min = 0.0f;
            prev_max = 4096.0f;
            continue;
        }
        const float lo = std::min(codes[i], codes[i + 1000]), hi = std::max(codes[i], codes[i + 1000]);
        const int bottom = row(std::min(prev_max, lo));
        const int top = row(prev_max < lo ? hi : std::max(hi, prev_min));
        for (int y = top; y < std::max(bottom, top + 1); ++y)
            if (std::uint32_t* p = w->get_pix_ptr(plot.x + k, plot.y + y))
                *p = colour;
        prev_min = lo;
        prev_max = hi;
    }
}

} // namespace

int la_label_font(int wave_size) { return wave_size == 1 ? 16 : wave_size == 2 ? 18 : 14; }

namespace {

// The line and wedge along the bottom of a channel's row at display position `position`.
void draw_row_line(wave_canvas* w, const LaRect& r, int row_height, int position, std::uint32_t colour) {
    const int bottom = r.y + (position + 1) * row_height;
    draw_line(w, r.x, bottom, r.x + LABEL_BOX, bottom, colour);
    for (int k = 1; k <= 3; ++k)
        draw_line(w, r.x + 26, bottom - k, r.x + LABEL_BOX - k, bottom - k, colour);
}

void draw_name_text(wave_canvas* w, const LaRect& r, const LaLabelBox& b, const wchar_t* name,
                    const wchar_t* label, std::uint32_t colour) {
    text_in(w, r.x, b.y1, r.x + LABEL_BOX, b.y2, 0x45, name, colour);
    text_in(w, r.x + LABEL_BOX, b.y1, r.x + LABEL_BOX, b.y2, 0x44, label, colour);
}

} // namespace

void draw_channel_label(wave_canvas* w, const LaRect& r, int row_height, int position, const wchar_t* name,
                        const wchar_t* label, std::uint32_t colour) {
    draw_row_line(w, r, row_height, position, colour);
    const int font = kel_draw_font_manager::instance().get_size();
    for (const LaLabelBox& b : la_label_boxes({{0, position, position}}, r.y, row_height, font))
        draw_name_text(w, r, b, name, label, colour);
}

int draw_bus_chart(wave_canvas* w, const LaRect& r, const LaBusRecord* recs, const DATA_ZOOM_INFO& main_display,
                   const LaBand& b) {
    if (!mapping_ok(main_display))
        return b.bottom;
    const int m = std::max(2, (b.bottom - b.top + 2) / 5);
    const int y_top = b.top + m;
    set_font(la_label_font(b.wave_size));
    wchar_t name[8];
    std::swprintf(name, 8, L"B%d", b.bus + 1);
    const int name_bottom = b.zoom ? r.height + r.y + y_top - b.bottom : y_top + std::abs(r.height - y_top);
    text_in(w, r.x, y_top, r.x + LABEL_BOX, name_bottom, 0x45, name, b.colour);
    set_font(DEFAULT_FONT);
    const int u = b.zoom ? r.y + r.height - b.bottom : (b.bottom - m) - y_top;
    if (u <= 0 || !recs)
        return b.bottom;
    const double k = u >= 329 ? (u - 140.0) / u : u < 218 ? 1.0 : (u - 120.0) / u;
    std::vector<float> codes(2000, FLT_MAX);
    int n = 0;
    while (n < LA_DISPLAY_RECORDS && recs[n].end != 0)
        ++n;
    if (n == 0 || recs[n - 1].end < recs[0].start) {
        std::fill(codes.begin(), codes.end(), 2048.0f);
    } else {
        std::uint32_t lo = 0xFFFFFFFFu, hi = 0;
        for (int i = 0; i < n; ++i) {
            lo = std::min(lo, static_cast<std::uint32_t>(recs[i].value));
            hi = std::max(hi, static_cast<std::uint32_t>(recs[i].value));
        }
        const double mm = std::max(2.0, std::trunc(std::fabs(static_cast<double>(hi) - lo - 1) / 2));
        double mid = static_cast<double>((static_cast<std::uint64_t>(lo) + hi) >> 1);
        if (lo == hi)
            mid += lo != 0 ? -2 : 2;
        for (int i = 0; i < n; ++i) {
            if (recs[i].end < recs[i].start)
                continue;
            const auto v = static_cast<float>(k / 2 * 4000 * (static_cast<std::uint32_t>(recs[i].value) - mid) / mm + 2048);
            for (int x = std::clamp(recs[i].start, 0, 999); x <= std::clamp(recs[i].end, 0, 999); ++x)
                codes[static_cast<std::size_t>(x)] = codes[static_cast<std::size_t>(x) + 1000] = v;
        }
    }
    draw_chart_columns(w, LaRect{r.x, y_top, r.width, u}, codes.data(), b.colour);
    return b.bottom;
}

void la_channel_label_text(Logic_Analyzer_Control& c, int ch, wchar_t* out, int size) {
    if (!out || size < 1)
        return;
    out[0] = 0;
    // Read into 11 bytes: a label of ten characters or fewer is shown, a longer one not at all.
    char label[LABEL_CHARS] = {};
    if (c.get_channel_label(0, ch, label, LABEL_CHARS) == 1)
        std::swprintf(out, static_cast<std::size_t>(size), L"%s", label);
}

int la_row_height(int height, int wave_size) {
    switch (wave_size) {
    case 0: return height / 32;
    case 1: return height / 18;
    case 2: return (16 * height) / 162;
    default: return 0;
    }
}

std::uint32_t la_channel_colour(Logic_Analyzer_Control& c, int ch) {
    if (c.get_select_channel(0) == ch)
        return SELECTED;
    if (c.get_bus_active(0, 0) && c.get_bus_clk_channel(0, 0) == ch)
        return BUS0;
    if (c.get_bus_active(0, 1) && c.get_bus_clk_channel(0, 1) == ch)
        return BUS1;
    return c.get_channel_position(0, ch) % 2 ? ODD : EVEN;
}

void format_bus_value(wchar_t* dst, int size, std::uint32_t value, int format, int bit_width) {
    if (!dst || size < 1)
        return;
    dst[0] = 0;
    if (size < 2)
        return;
    switch (format) {
    case 1: std::swprintf(dst, static_cast<std::size_t>(size), L"%d", static_cast<int>(value)); return;
    case 3:
        if (value >= 32 && value <= 126)
            std::swprintf(dst, static_cast<std::size_t>(size), L"%c", static_cast<wchar_t>(value));
        else
            std::swprintf(dst, static_cast<std::size_t>(size), L"'\\x%X'", value);
        return;
    case 0: {
        const int n = std::min(bit_width, size - 1);
        for (int i = 0; i < n; ++i)
            dst[i] = (value >> (n - 1 - i)) & 1u ? L'1' : L'0';
        dst[std::max(n, 0)] = 0;
        return;
    }
    default: {
        const int digits = bit_width <= 8 ? 2 : bit_width <= 12 ? 3 : bit_width <= 16 ? 4 : 5;
        std::swprintf(dst, static_cast<std::size_t>(size), L"0x%0*X", digits, value);
        return;
    }
    }
}

int draw_wave_one_channel(wave_canvas* w, const LaRect& r, const std::uint32_t* words, const DATA_ZOOM_INFO& d,
                          int ch, int n, std::uint32_t colour, int row_height, int position) {
    if (n <= 0)
        return 1;
    std::vector<std::uint32_t> copy(2000, LA_NO_DATA);
    int start = 0, end = 0, span = 1000;
    if (r.width % 1000 == 0) {
        for (int k = 0; k < n && k < 1000; ++k) {
            const bool none = words[k] == LA_NO_DATA || words[k + 1000] == LA_NO_DATA;
            copy[k] = none ? LA_NO_DATA : words[k];
            copy[k + 1000] = none ? LA_NO_DATA : words[k + 1000];
        }
        start = static_cast<int>(((d.Left * 1000 / n) % 1000 + 1000) % 1000);
        end = static_cast<int>(d.Right);
    } else {
        span = r.width % 1000;
        for (int i = 0; i < span; ++i) {
            const int s = static_cast<int>(static_cast<float>(n) / static_cast<float>(span) * static_cast<float>(i));
            copy[i] = words[s];
            copy[i + 1000] = words[s + 1000];
        }
        start = static_cast<int>(((d.Left * span / n) % span + span) % span);
        end = d.Right == 1000 ? span : static_cast<int>(((d.Right * span / n) % span + span) % span);
    }
    const std::uint32_t bit = 1u << ch;
    const int y_lo = r.y + (position + 1) * row_height;
    const int y_hi = y_lo + 2 - static_cast<int>(9.0 * row_height / 10);
    bool prev_steady = true, prev_level = false, first = true;
    for (int k = start; k < end; ++k) {
        const int i = k % span;
        const int x = r.x + k;
        if (copy[i] == LA_NO_DATA) {
            first = true;
            continue;
        }
        const bool a = copy[i] & bit, o = copy[i + 1000] & bit;
        if (first) {
            prev_steady = true;
            prev_level = a;
            first = false;
        }
        const bool edge = a != o || (prev_steady && prev_level != a);
        if (edge) {
            for (int y = y_hi; y <= y_lo - 1; ++y) {
                std::uint32_t* p = w->get_pix_ptr(x, y);
                if (!p) {
                    ERROR_PRINT("get_pix_ptr error\r\n");
                    return 0;
                }
                *p = colour;
            }
        } else {
            std::uint32_t* p = w->get_pix_ptr(x, a ? y_hi : y_lo);
            if (!p) {
                ERROR_PRINT("get_pix_ptr error win->x = %d, i = %d\r\n", r.x, k);
                return 0;
            }
            *p = colour;
        }
        prev_steady = a == o;
        prev_level = a;
    }
    return 1;
}

void draw_la_waves(Logic_Analyzer_System& sys, wave_canvas* w, const LaRect* r, bool zoom) {
    Logic_Analyzer_Control& c = *sys.get_controller();
    if (!w || !r || !sys.data_valid() || !c.get_la_active(0))
        return;
    const DATA_ZOOM_INFO& d = sys.display_mapping(zoom);
    if (!mapping_ok(d))
        return;
    const int h = la_row_height(r->height, c.get_wave_size(0));
    for (int ch = 0; ch < 16; ++ch)
        if (c.get_channel_active(0, ch))
            draw_wave_one_channel(w, *r, sys.display_words(zoom), d, ch, 1000, la_channel_colour(c, ch), h,
                                  c.get_channel_position(0, ch));
}

std::vector<LaLabelBox> la_label_boxes(std::vector<LaLabelBox> rows, int top, int h, int font) {
    std::stable_sort(rows.begin(), rows.end(), [](const LaLabelBox& a, const LaLabelBox& b) { return a.y1 < b.y1; });
    std::vector<LaLabelBox> out;
    const int fh = font + 2;
    for (LaLabelBox b : rows) {
        const int row_top = top + b.y1 * h, row_bottom = top + (b.y1 + 1) * h;
        // A row lower than its text gets a text box as high as the font, centred on the row, so
        // the letters keep off the row's bottom line (where the trace's low level runs too).
        int y1 = row_top, y2 = row_bottom;
        if (y2 - y1 < fh) {
            y1 = (row_top + row_bottom - fh) / 2;
            y2 = y1 + fh;
        }
        if (y1 < top - kNameBoxAbove) {
            y2 += top - kNameBoxAbove - y1;
            y1 = top - kNameBoxAbove;
        }
        // Rows closer than the names' letters are high (many channels in a low pane, the zoom
        // view's) would stack the names over each other: a name shows only where its capitals
        // and digits (three quarters of the font size) clear the name above it.
        if (!out.empty() && y1 < out.back().y1 + font * 3 / 4)
            continue;
        out.push_back({b.ch, y1, y2});
    }
    return out;
}

void draw_la_labels(Logic_Analyzer_System& sys, wave_canvas* w, const LaRect* r) {
    Logic_Analyzer_Control& c = *sys.get_controller();
    if (!w || !r || !sys.data_valid() || !c.get_la_active(0))
        return;
    set_font(la_label_font(c.get_wave_size(0)));
    const int h = la_row_height(r->height, c.get_wave_size(0));
    std::vector<LaLabelBox> rows;
    for (int ch = 0; ch < 16; ++ch) {
        if (!c.get_channel_active(0, ch))
            continue;
        const int p = c.get_channel_position(0, ch);
        draw_row_line(w, *r, h, p, la_channel_colour(c, ch));
        rows.push_back({ch, p, p});
    }
    for (const LaLabelBox& b : la_label_boxes(rows, r->y, h, la_label_font(c.get_wave_size(0)))) {
        wchar_t name[8];
        std::swprintf(name, 8, L"D%d", b.ch);
        wchar_t wl[LABEL_CHARS] = {};
        la_channel_label_text(c, b.ch, wl, LABEL_CHARS);
        draw_name_text(w, *r, b, name, wl, la_channel_colour(c, b.ch));
    }
    set_font(DEFAULT_FONT);
}

void draw_la_buses(Logic_Analyzer_System& sys, wave_canvas* w, const LaRect* r) {
    Logic_Analyzer_Control& c = *sys.get_controller();
    if (!w || !r || !sys.data_valid() || !c.get_la_active(0) || !mapping_ok(sys.display_mapping(false)))
        return;
    int n = 0, maxpos = 0;
    bool any = false;
    for (int b = 0; b < LA_BUS_COUNT; ++b)
        n += c.get_bus_active(0, b) ? 1 : 0;
    for (int ch = 0; ch < 16; ++ch)
        if (c.get_channel_active(0, ch)) {
            any = true;
            maxpos = std::max<int>(maxpos, c.get_channel_position(0, ch));
        }
    const int h = la_row_height(r->height, c.get_wave_size(0));
    int top = r->y + (maxpos + 1) * h;
    const int band = r->height > top ? (r->height - top) / std::max(n, 1) : 18;
    for (int b = 0; b < LA_BUS_COUNT; ++b) {
        if (!c.get_bus_active(0, b))
            continue;
        if (!any)
            return;
        const std::uint32_t colour = b == 0 ? BUS0 : BUS1;
        if (c.get_bus_data_format(0, b) == 4) {
            const LaBand chart{b, top, top + band, c.get_wave_size(0), zoom_timebase(), colour};
            top = draw_bus_chart(w, *r, zoom_timebase() ? sys.get_la_bus_zoom_records(b) : sys.get_la_bus_records(b),
                                 sys.display_mapping(false), chart);
        } else {
            top = draw_bus_values(sys, c, w, *r, b, top, top + band, h, colour);
        }
    }
}

void draw_logic_analyzer(wave_canvas* w, const LaRect& r, bool zoom_layer) {
    Logic_Analyzer_System* sys = logic_analyzer_system_instance();
    if (!sys || !w)
        return;
    draw_la_waves(*sys, w, &r, zoom_layer);
    draw_la_labels(*sys, w, &r);
    if (!zoom_layer)
        draw_la_buses(*sys, w, &r);
}
