#include "usr_lib/draw/txt_painter.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <type_traits>
#include <utility>
#include <mutex>

#include "base/console_log.h"
#include "data/lvgl_interface/painted_text_log.h"
#include "usr_lib/draw/kel_draw_font_manager.h"

namespace {

constexpr int kWordMax = 4092;
constexpr uint32_t kWideMarker = 171;

// The canvas's window in canvas coordinates: callers pass the coordinates of the whole canvas
// (a window docked in the right half starts at its x), so shapes and glyphs are kept inside
// [x, x + width) x [y, y + height) and stop at the window's own right edge instead of running
// into the next row.
struct bounds {
    int x0, y0, x1, y1;
    bool holds(int x, int y) const { return x >= x0 && y >= y0 && x < x1 && y < y1; }
};
bounds canvas_bounds(wave_canvas* c) {
    canvas_window_info info{0, 0, plain_canvas::kWidth, plain_canvas::kHeight};
    c->get_window_info(&info);
    const int w = info.width > 0 ? info.width : plain_canvas::kWidth;
    const int h = info.height > 0 ? info.height : plain_canvas::kHeight;
    const int x = info.x > 0 ? info.x : 0, y = info.y > 0 ? info.y : 0;
    return {x, y, x + w, y + h};
}

void put_pixel(wave_canvas* c, const bounds& b, int x, int y, uint32_t colour) {
    if (!b.holds(x, y))
        return;
    if (uint32_t* p = c->get_pix_ptr(x, y))
        *p = colour;
}

bool is_digit(uint32_t c) { return c >= '0' && c <= '9'; }

// The length of the word starting at i: it ends after a space or another character up to ','
// (',' itself and '\n' excepted); a ',' ends it too unless both neighbours are digits (numbers
// with thousands commas stay whole); a '\n' ends it and is left for the caller.
template <class Ch>
size_t split_word(const Ch* t, size_t i, size_t n) {
    size_t k = i;
    while (k < n && k - i < (size_t)kWordMax) {
        const uint32_t c = (uint32_t)(std::make_unsigned_t<Ch>)t[k];
        if (c == '\n')
            return k == i ? 1 : k - i;
        if (c == ',') {
            const bool digits = k > 0 && k + 1 < n && is_digit((uint32_t)(std::make_unsigned_t<Ch>)t[k - 1]) &&
                                is_digit((uint32_t)(std::make_unsigned_t<Ch>)t[k + 1]);
            k++;
            if (!digits)
                return k - i;
            continue;
        }
        k++;
        if (c <= ',')
            return k - i;
    }
    return k - i;
}

template <class Ch, class Width>
int layout(uint32_t flags, const Ch* text, std::basic_string<Ch>* out, int* lines, int max_width, Width width_of) {
    out->clear();
    int breaks = 0, d = 0, widest = 0;
    if (!text) {
        if (lines)
            *lines = 0;
        return 0;
    }
    size_t n = 0;
    while (text[n])
        n++;
    auto push = [&](Ch c) {
        if ((int)out->size() < kLayoutMaxChars)
            out->push_back(c);
    };
    auto new_line = [&]() {
        if (d > widest)
            widest = d;
        breaks++;
        push((Ch)'\n');
    };
    if (flags & PAINT_CHAR_WRAP) {
        for (size_t i = 0; i < n; i++) {
            const Ch c = text[i];
            if (c == (Ch)'\n') {
                new_line();
                d = 0;
                continue;
            }
            const int adv = width_of(&text[i], 1);
            if (d > 0 && d + adv >= max_width) {
                new_line();
                d = adv;
            } else {
                d += adv;
            }
            push(c);
        }
    } else {
        for (size_t i = 0; i < n;) {
            const size_t len = split_word(text, i, n);
            if (text[i] == (Ch)'\n') {
                new_line();
                d = 0;
                i += 1;
                continue;
            }
            const int w = width_of(&text[i], len);
            if (d > 0 && d + w > max_width) {
                new_line();
                d = w;
            } else {
                d += w;
            }
            for (size_t k = 0; k < len; k++)
                push(text[i + k]);
            i += len;
        }
    }
    if (d > widest)
        widest = d;
    if (lines)
        *lines = breaks;
    return widest;
}

template <class Ch>
int line_width(const Ch* s, size_t n, kel_draw_font_base& f) {
    int w = 0;
    for (size_t i = 0; i < n && s[i] != (Ch)'\n' && s[i] != (Ch)'\r'; i++)
        w += f.char_width((uint32_t)(std::make_unsigned_t<Ch>)s[i]);
    return w;
}

int start_x(uint32_t flags, const painter_rect& r, int w) {
    int x;
    switch (flags & PAINT_ALIGN_MASK) {
    case 0: x = r.x1; break;
    case 2: x = r.x2 - w; break;
    default: x = (r.x1 + r.x2 - w) / 2; break;
    }
    return x <= 0 ? 1 : x;
}

int start_y(uint32_t flags, const painter_rect& r, int s, int n) {
    const int block = s * n * 9 / 8;
    int y;
    switch (flags & PAINT_VALIGN_MASK) {
    case 0: y = r.y1; break;
    case 8: y = r.y2 - block; break;
    default: y = (r.y1 + r.y2 - block) / 2; break;
    }
    y += 1;
    return y < 0 ? 1 : y;
}

// Paints laid-out text; draw(x, y, c) draws one glyph and advances x.
template <class Ch, class Draw>
painter_rect paint_laid_out(const std::basic_string<Ch>& laid, uint32_t flags, const painter_rect& r, int s, int n,
                            kel_draw_font_base& measure, uint32_t marker, Draw draw) {
    int y = start_y(flags, r, s, n);
    size_t pos = 0;
    int x = start_x(flags, r, line_width(laid.data(), laid.size(), measure));
    if (flags & PAINT_MARKER)
        draw(&x, &y, marker);
    painter_rect out{x, y, x, y};
    for (pos = 0; pos < laid.size(); pos++) {
        const uint32_t c = (uint32_t)(std::make_unsigned_t<Ch>)laid[pos];
        if (c == '\n') {
            y += s;
            if (y <= 0)
                y = 1;
            x = start_x(flags, r, line_width(laid.data() + pos + 1, laid.size() - pos - 1, measure));
        } else if (c == '\t') {
            x += 2 * s;
        } else {
            draw(&x, &y, c);
        }
    }
    out.x2 = x;
    out.y2 = y + s;
    return out;
}

// Blends one glyph's coverage; put(x, y, a) does the pixel work and returns false to stop.
template <class Put>
void blend_glyph(int* x, int* y, uint32_t c, Put put) {
    kel_draw_font_manager& f = kel_draw_font_manager::instance();
    // The cache may reuse the bitmap at its next lookup: hold the painter lock until blended.
    std::lock_guard<std::recursive_mutex> l(ft_painter_mutex());
    painter_glyph g{};
    g.origin_x = *x;
    g.origin_y = *y + f.size / 3;
    if (!f.get_glyph(c, &g)) {
        DEBUG_PRINT("draw_font_manager.get_glyph(c,'0',&pdata) faild\n");
        return;
    }
    if (g.bitmap)
        for (int row = 0; row < g.rows; row++)
            for (int col = 0; col < g.width; col++) {
                const uint8_t a = g.bitmap[row * g.pitch + col];
                if (a && !put(g.x + col, g.y + row, a))
                    goto done;
            }
done:
    *x = g.next_x;
}

// The text being painted on this thread, for the layout report (painted_text_log.h): null
// while the log is off or no text is being painted.
thread_local painted_text_record* t_recording = nullptr;

// Records one text painted into a canvas while it paints, when the log is on.
class text_recording {
public:
    template <class Ch>
    text_recording(wave_canvas* c, const Ch* text, uint32_t colour) {
        if (!painted_text_log_on() || !c || !text || t_recording)
            return;
        // The window as the canvas gives it, whatever the painter clips to.
        canvas_window_info w{0, 0, plain_canvas::kWidth, plain_canvas::kHeight};
        c->get_window_info(&w);
        r_.wx1 = w.x;
        r_.wy1 = w.y;
        r_.wx2 = w.x + w.width - 1;
        r_.wy2 = w.y + w.height - 1;
        r_.colour = colour;
        r_.x1 = r_.y1 = 1 << 20;
        r_.x2 = r_.y2 = -(1 << 20);
        for (const Ch* p = text; *p; p++) {
            if (sizeof(Ch) == 1)
                r_.text += (char)*p; // a byte text is UTF-8 already
            else
                append_utf8((uint32_t)(std::make_unsigned_t<Ch>)*p);
        }
        t_recording = &r_;
        on_ = true;
    }
    ~text_recording() {
        if (!on_)
            return;
        t_recording = nullptr;
        if (r_.glyph > 0)
            painted_text_add(std::move(r_));
    }
    text_recording(const text_recording&) = delete;
    text_recording& operator=(const text_recording&) = delete;

private:
    void append_utf8(uint32_t c) {
        std::string& o = r_.text;
        if (c < 0x80) {
            o += (char)c;
        } else if (c < 0x800) {
            o += (char)(0xC0 | c >> 6);
            o += (char)(0x80 | (c & 0x3F));
        } else {
            o += (char)(0xE0 | (c >> 12 & 0x0F));
            o += (char)(0x80 | (c >> 6 & 0x3F));
            o += (char)(0x80 | (c & 0x3F));
        }
    }
    painted_text_record r_;
    bool on_ = false;
};

// A glyph pixel of the text being recorded: asked for at (x, y) with coverage a, written to p
// (null: clipped). Pixels less than half covered are left aside: small sizes have few fully
// covered ones.
void record_glyph_pixel(int x, int y, uint8_t a, uint32_t* p) {
    painted_text_record* r = t_recording;
    if (!r || a < 128)
        return;
    r->x1 = std::min(r->x1, x);
    r->y1 = std::min(r->y1, y);
    r->x2 = std::max(r->x2, x);
    r->y2 = std::max(r->y2, y);
    r->glyph++;
    if (p)
        r->written.emplace_back(p, *p);
}

} // namespace

uint32_t blend_alpha(uint8_t a, uint32_t fg, uint32_t bg) {
    uint32_t out = 0xFF000000u;
    for (int s = 0; s < 24; s += 8) {
        const uint32_t f = (fg >> s) & 0xFF, b = (bg >> s) & 0xFF;
        out |= ((f * a + b * (255u - a)) / 255u) << s;
    }
    return out;
}

int TextWidth(uint32_t flags, const wchar_t* text, std::wstring* out, int* lines, int max_width) {
    auto& f = kel_draw_font_manager::instance();
    return layout(flags, text, out, lines, max_width, [&](const wchar_t* s, size_t n) {
        int w = 0;
        for (size_t i = 0; i < n; i++)
            w += f.char_width((uint32_t)s[i]);
        return w;
    });
}

int layout_byte_text(uint32_t flags, const char* text, std::string* out, int* lines, int max_width) {
    auto& f = kel_draw_font::instance();
    if (flags & PAINT_CHAR_WRAP)
        return layout(flags, text, out, lines, max_width, [&](const char* s, size_t n) {
            int w = 0;
            for (size_t i = 0; i < n; i++)
                w += f.char_width((uint8_t)s[i]);
            return w;
        });
    // Without character wrap only explicit '\n' breaks a byte text.
    out->clear();
    int breaks = 0, d = 0, widest = 0;
    for (const char* p = text; p && *p; p++) {
        if ((int)out->size() < kLayoutMaxChars)
            out->push_back(*p);
        if (*p == '\n') {
            widest = d > widest ? d : widest;
            d = 0;
            breaks++;
        } else {
            d += f.char_width((uint8_t)*p);
        }
    }
    if (lines)
        *lines = breaks;
    return d > widest ? d : widest;
}

void DispOneWord(wave_canvas* canvas, int* x, int* y, uint32_t c, uint32_t colour) {
    if (!canvas || !x || !y)
        return;
    const bounds b = canvas_bounds(canvas);
    blend_glyph(x, y, c, [&](int px, int py, uint8_t a) {
        if (!b.holds(px, py)) {
            record_glyph_pixel(px, py, a, nullptr);
            // Clipped at the window's edges, never wrapped to the next row.
            return true;
        }
        uint32_t* p = canvas->get_pix_ptr(px, py);
        if (!p)
            return false;
        *p = blend_alpha(a, colour, *p);
        record_glyph_pixel(px, py, a, p);
        return true;
    });
}

void DispOneWord_1(uint32_t* buffer, int stride, int height, int* x, int* y, uint32_t c, uint32_t colour) {
    if (!buffer || !x || !y)
        return;
    blend_glyph(x, y, c, [&](int px, int py, uint8_t a) {
        if (px < 0 || py < 0 || px >= stride || py >= height - 1)
            return true;
        uint32_t& p = buffer[(size_t)py * stride + px];
        p = blend_alpha(a, colour, p);
        return true;
    });
}

painter_rect TxtPainterRect(wave_canvas* canvas, const painter_rect* rect, uint32_t flags, const wchar_t* text,
                            uint32_t colour, uint32_t) {
    if (!text) {
        DEBUG_PRINT("Erro:%s pText == NULL!\n", __func__);
        return rect ? *rect : painter_rect{};
    }
    if (!rect || !canvas)
        return painter_rect{};
    text_recording rec(canvas, text, colour);
    auto& f = kel_draw_font_manager::instance();
    std::wstring laid;
    int n = 0;
    TextWidth(flags, text, &laid, &n, rect->x2 - rect->x1);
    return paint_laid_out(laid, flags, *rect, f.size, n, f, kWideMarker,
                          [&](int* x, int* y, uint32_t c) { DispOneWord(canvas, x, y, c, colour); });
}

painter_rect TxtPainterRect_1(uint32_t* buffer, int width, int height, const painter_rect* rect, uint32_t flags,
                              const wchar_t* text, uint32_t colour, uint32_t) {
    if (!text) {
        DEBUG_PRINT("Erro:%s pText == NULL!\n", __func__);
        return rect ? *rect : painter_rect{};
    }
    if (!rect || !buffer)
        return painter_rect{};
    auto& f = kel_draw_font_manager::instance();
    std::wstring laid;
    int n = 0;
    TextWidth(flags, text, &laid, &n, rect->x2 - rect->x1);
    return paint_laid_out(laid, flags, *rect, f.size, n, f, kWideMarker,
                          [&](int* x, int* y, uint32_t c) { DispOneWord_1(buffer, width, height, x, y, c, colour); });
}

painter_rect draw_text_rect_inverted(wave_canvas* canvas, const painter_rect* rect, uint32_t flags,
                                     const wchar_t* text, uint32_t colour) {
    return TxtPainterRect(canvas, rect, flags, text, colour, ~colour);
}

painter_rect draw_screen_text(uint32_t* screen, const painter_rect* rect, uint32_t flags, const wchar_t* text,
                              uint32_t colour) {
    return TxtPainterRect_1(screen, 1024, 600, rect, flags, text, colour, ~colour);
}

void TxtPainterRect_byte(wave_canvas* canvas, const painter_rect* rect, uint32_t flags, const std::string& text,
                         uint32_t colour, uint32_t) {
    if (!rect || !canvas)
        return;
    text_recording rec(canvas, text.c_str(), colour);
    auto& measure = kel_draw_font::instance();
    std::string laid;
    int n = 0;
    layout_byte_text(flags, text.c_str(), &laid, &n, rect->x2 - rect->x1);
    paint_laid_out(laid, flags, *rect, kel_draw_font_manager::instance().size, n, measure, (uint32_t)'<',
                   [&](int* x, int* y, uint32_t c) { DispOneWord(canvas, x, y, c, colour); });
}

int draw_text_at(wave_canvas* canvas, int x, int y, uint32_t, const wchar_t* text, uint32_t colour, uint32_t) {
    if (!canvas || !text)
        return x;
    text_recording rec(canvas, text, colour);
    auto& f = kel_draw_font_manager::instance();
    const int x0 = x;
    const int space = f.char_width('0');
    for (const wchar_t* p = text; *p; p++) {
        if (*p == L'\n') {
            x = x0;
            y += f.size;
        } else if (*p == L'\t') {
            x += 2 * f.size;
        } else if (*p == L' ') {
            x += space;
        } else {
            DispOneWord(canvas, &x, &y, (uint32_t)*p, colour);
        }
    }
    return x;
}

void draw_line(wave_canvas* canvas, int x0, int y0, int x1, int y1, uint32_t colour) {
    if (!canvas)
        return;
    if (y0 == y1) {
        canvas->draw_hline(x0, x1, y0, colour, 1.0f);
        return;
    }
    if (x0 == x1) {
        canvas->draw_vline(y0, y1, x0, colour, 1.0f);
        return;
    }
    const bounds b = canvas_bounds(canvas);
    const int dx = x1 - x0, dy = y1 - y0;
    if (std::abs(dx) >= std::abs(dy)) {
        if (x0 > x1) {
            std::swap(x0, x1);
            std::swap(y0, y1);
        }
        const int n = x1 - x0, dm = y1 - y0;
        for (int k = 0; k < n; k++)
            put_pixel(canvas, b, x0 + k, y0 + dm * k / n, colour);
    } else {
        if (y0 > y1) {
            std::swap(x0, x1);
            std::swap(y0, y1);
        }
        const int n = y1 - y0, dm = x1 - x0;
        for (int k = 0; k < n; k++)
            put_pixel(canvas, b, x0 + dm * k / n, y0 + k, colour);
    }
}

void fill_rect(wave_canvas* canvas, int x0, int y0, int x1, int y1, uint32_t colour) {
    if (!canvas || x1 < x0 || y1 < y0)
        return;
    const bounds b = canvas_bounds(canvas);
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++)
            put_pixel(canvas, b, x, y, colour);
}

void draw_round_rect(wave_canvas* canvas, int x0, int y0, int x1, int y1, uint32_t colour, int r) {
    if (!canvas)
        return;
    const bounds b = canvas_bounds(canvas);
    if (r > std::abs(x1 - x0) / 2)
        r = std::abs(x1 - x0) / 2;
    if (r < 0)
        r = 0;
    for (int x = x0 + r; x < x1 - r + 1; x++) {
        put_pixel(canvas, b, x, y0, colour);
        put_pixel(canvas, b, x, y1, colour);
    }
    for (int y = y0 + r; y < y1 - r + 1; y++) {
        put_pixel(canvas, b, x0, y, colour);
        put_pixel(canvas, b, x1, y, colour);
    }
    for (int i = 0; i < r; i++) {
        put_pixel(canvas, b, x0 + r - i, y0 + i, colour);
        put_pixel(canvas, b, x0 + r - i, y1 - i, colour);
        put_pixel(canvas, b, x1 - r + i, y0 + i, colour);
        put_pixel(canvas, b, x1 - r + i, y1 - i, colour);
    }
}

void fill_round_rect(wave_canvas* canvas, int x0, int y0, int x1, int y1, uint32_t colour, int r) {
    if (!canvas)
        return;
    const bounds b = canvas_bounds(canvas);
    if (r > std::abs(x1 - x0) / 2)
        r = std::abs(x1 - x0) / 2;
    if (r < 0)
        r = 0;
    for (int i = 0; i < r; i++)
        for (int x = x0 + r - i; x <= x1 - r + i; x++) {
            put_pixel(canvas, b, x, y0 + i, colour);
            put_pixel(canvas, b, x, y1 - i, colour);
        }
    for (int y = y0 + r; y <= y1 - r; y++)
        for (int x = x0; x <= x1; x++)
            put_pixel(canvas, b, x, y, colour);
}

void draw_down_triangle(wave_canvas* canvas, const canvas_window_info& o, int x, int y, int h, int w,
                        uint32_t colour) {
    if (!canvas)
        return;
    int xa = x - w / 2, xb = x + w / 2;
    if (xa < 0)
        xa = 0;
    if (xb < 0)
        xb = 0;
    if (y < 0)
        y = 0;
    const bounds b = canvas_bounds(canvas);
    for (int xx = xa; xx <= xb; xx++)
        put_pixel(canvas, b, o.x + xx, o.y + y, colour);
    draw_line(canvas, o.x + xa, o.y + y, o.x + x, o.y + y + h, colour);
    draw_line(canvas, o.x + xb, o.y + y, o.x + x, o.y + y + h, colour);
}

void draw_search_mark(wave_canvas* canvas, const canvas_window_info& o, int x, uint32_t colour) {
    if (!canvas)
        return;
    const bounds b = canvas_bounds(canvas);
    for (int k = 0; k < 26; k++) {
        const int half = 20 * k / 50;
        for (int xx = x - half; xx <= x + half; xx++)
            put_pixel(canvas, b, o.x + xx, o.y + 25 - k, colour);
    }
}
