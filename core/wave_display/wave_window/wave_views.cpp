#include "core/wave_display/wave_window/wave_views.h"

#include "core/wave_display/wave_window/WaveWindow.h"
#include "usr_lib/draw/kel_draw_font_manager.h"
#include "usr_lib/draw/bilinear_scale.h"
#include "usr_lib/draw/txt_painter.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <map>
#include <mutex>

namespace {

// The display buffers span the 1000 screen columns in the main and the zoom layer alike, so
// both images are rows of 1000 words.
constexpr int kImageWidth = 1000;
static_assert(static_cast<std::size_t>(kImageWidth) * kImageRows <= kImageCapacity, "image buffer too small");
constexpr std::uint32_t kDefaultTraceColour = 0xFFFF00;

std::mutex g_soa_mtx;
std::map<const WaveWindow*, SoaHistory> g_soa;

} // namespace

int image_row_offset(int e) {
    return static_cast<int>(std::floor(std::ceil(e / 200.0 - 1.0) * 0.5)) + 1;
}

void blit_layers(WaveWindow& w, const std::uint32_t* image, int width, int height) {
    const WaveRect r = w.rect();
    std::uint32_t* priv = w.private_buffer();
    if (!priv || !image)
        return;
    if (w.is_xy()) {
        const int side = std::min(r.width, r.height);
        bilinear_scale(image, width, height, priv, side, side, side);
        return;
    }
    const int layers = static_cast<int>(std::max<std::uint32_t>(1, w.active_layers()));
    const WaveLayer* first = w.get_layer(0);
    const std::uint32_t* src = image;
    for (int i = 0; i < layers; ++i) {
        const WaveLayer* l = w.get_layer(static_cast<std::size_t>(i));
        if (!l || !l->active || !first)
            continue;
        bilinear_scale(src, width, height / layers, priv + static_cast<long>(l->y - first->y) * r.width, l->width,
                    l->height, r.width);
        src += static_cast<long>(width) * height / layers;
    }
}

void blit_zoom_image(WaveWindow& w, const std::uint32_t* image, int main_width, int zoom_width) {
    const WaveRect r = w.rect();
    std::uint32_t* priv = w.private_buffer();
    const WaveLayer* first = w.get_layer(0);
    if (!priv || !image || !first)
        return;
    const std::uint32_t* src = image;
    const int widths[2] = {main_width, zoom_width};
    for (int i = 0; i < 2; ++i) {
        const WaveLayer* l = w.get_layer(static_cast<std::size_t>(i));
        if (!l || !l->active)
            continue;
        bilinear_scale(src, widths[i], kImageRows / 2, priv + static_cast<long>(l->y - first->y) * r.width, l->width,
                    l->height, r.width);
        src += static_cast<long>(kImageRows / 2) * widths[i];
    }
}

namespace {

// Where copy_private_image puts the private image on the screen; false when it does not fit.
bool private_image_origin(WaveWindow& w, int f, int e, int* ox, int* oy) {
    const WaveRect r = w.rect();
    if (!get_screen_buffer() || !w.private_buffer() || f <= 0 || e <= 0)
        return false;
    *ox = r.x + (r.width - f) / 2;
    *oy = r.y + (r.height - e) / 2 + image_row_offset(e);
    return *ox >= 0 && *oy >= 0 && *ox + f <= kScreenWidth;
}

bool all_zero(const std::uint32_t* p, std::size_t n) {
    std::uint32_t any = 0;
    // In blocks, so that a drawn image stops the look early and a blank one is read quickly.
    for (std::size_t i = 0; i < n; i += 256) {
        const std::size_t end = std::min(n, i + 256);
        for (std::size_t k = i; k < end; ++k)
            any |= p[k];
        if (any)
            return false;
    }
    return true;
}

// How many of the image's columns hold the screen's span (the display ratio of the image).
int image_columns(bool zoom) {
    const WaveAcquisitionLinks& s = wave_display_hooks().acquisition;
    const float r = s.image_ratio ? s.image_ratio(zoom) : 1.0f;
    if (!(r > 0.0f) || r >= 1.0f)
        return kImageWidth;
    return std::max(1, static_cast<int>(std::floor(kImageWidth * static_cast<double>(r))));
}

// Packs the first `used` columns of each of the `rows` rows of `width` words to rows of `used`
// words, in place (row by row from the top, each row's new place lies at or before its old);
// returns used.
int gather_columns(std::uint32_t* image, int width, int rows, int used) {
    if (used >= width)
        return width;
    for (int row = 1; row < rows; ++row)
        std::copy_n(image + static_cast<std::size_t>(row) * width, used, image + static_cast<std::size_t>(row) * used);
    return used;
}

} // namespace

bool copy_private_image(WaveWindow& w, int f, int e) {
    int ox = 0, oy = 0;
    if (!private_image_origin(w, f, e, &ox, &oy))
        return false;
    std::uint32_t* screen = get_screen_buffer();
    const std::uint32_t* priv = w.private_buffer();
    for (int row = 0; row + image_row_offset(e) < e; ++row) {
        const int sy = oy + row;
        if (sy >= kScreenHeight)
            break;
        const std::uint32_t* in = priv + static_cast<long>(row) * f;
        std::uint32_t* out = screen + static_cast<long>(sy) * kScreenWidth + ox;
        for (int x = 0; x < f; ++x)
            if (in[x])
                out[x] = in[x];
    }
    return true;
}

bool draw_image(WaveWindow& w) {
    const WaveDisplayHooks& h = wave_display_hooks();
    const WaveAcquisitionLinks& s = h.acquisition;
    const WaveRect r = w.rect();
    std::uint32_t* priv = w.private_buffer();
    std::uint32_t* image = get_image_buffer();
    if (!priv || !image)
        return false;
    const bool xy = w.is_xy();
    const int side = std::min(r.width, r.height);
    const int f = xy ? side : r.width, e = xy ? side : r.height;
    const bool pf = h.pass_fail.on_open_source && h.pass_fail.on_open_source();
    const int main_w = kImageWidth;
    // Only the part of the image buffer the blit reads is cleared and looked at. A blank
    // image (no trace on) would scale to a blank private image, which puts nothing on the
    // screen: its scaling and copy are skipped (the private image is read nowhere else).
    const bool zoom = !xy && w.active_layers() >= 2;
    const int zoom_w = zoom ? kImageWidth : 0;
    const int width = xy ? kImageRows : main_w;
    const std::size_t used = zoom ? static_cast<std::size_t>(kImageRows / 2) * static_cast<std::size_t>(main_w + zoom_w)
                                  : static_cast<std::size_t>(width) * kImageRows;
    std::fill(image, image + used, 0u);
    if (zoom && s.build_zoom_image)
        s.build_zoom_image(image, kImageCapacity, main_w, zoom_w, pf);
    else if (!zoom && s.build_image)
        s.build_image(image, kImageCapacity, width, xy, pf);
    if (all_zero(image, used)) {
        int ox = 0, oy = 0;
        return private_image_origin(w, f, e, &ox, &oy);
    }
    std::fill(priv, priv + static_cast<long>(r.width) * r.height, 0u);
    if (zoom) {
        const int main_used = gather_columns(image, main_w, kImageRows / 2, image_columns(false));
        gather_columns(image + static_cast<std::size_t>(kImageRows / 2) * main_w, zoom_w, kImageRows / 2,
                       image_columns(true));
        // The zoom rows follow the main rows as gathered.
        if (main_used < main_w)
            std::copy_n(image + static_cast<std::size_t>(kImageRows / 2) * main_w,
                        static_cast<std::size_t>(kImageRows / 2) * image_columns(true),
                        image + static_cast<std::size_t>(kImageRows / 2) * main_used);
        blit_zoom_image(w, image, main_used, image_columns(true));
    } else {
        const int used_w = xy ? width : gather_columns(image, width, kImageRows, image_columns(false));
        blit_layers(w, image, used_w, kImageRows);
    }
    return copy_private_image(w, f, e);
}

// --- safe operating area -------------------------------------------------------------------

namespace {

struct SoaFrame {
    int x, y, right, bottom;
    double dx, dy;

    int column(double v, const SoaSettings& s) const {
        return std::clamp(x + static_cast<int>(std::floor((v - s.x_min) / dx)), x, right);
    }
    int row(double i, const SoaSettings& s) const {
        return std::clamp(y + static_cast<int>(std::ceil((s.y_max - i) / dy)), y, bottom);
    }
};

// False when a range is empty: no pixel size can be formed.
bool soa_frame(const WaveWindow& w, const SoaSettings& s, SoaFrame* f) {
    const WaveRect r = w.rect();
    if (r.width <= 0 || r.height <= 0)
        return false;
    f->x = r.x;
    f->y = r.y;
    f->right = r.x + r.width - 1;
    f->bottom = r.y + r.height - 1;
    f->dx = (s.x_max - s.x_min) / r.width;
    f->dy = (s.y_max - s.y_min) / r.height;
    return f->dx > 0 && f->dy > 0 && std::isfinite(f->dx) && std::isfinite(f->dy);
}

std::uint32_t* pixel(int x, int y) {
    std::uint32_t* b = get_screen_buffer();
    if (!b || x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight)
        return nullptr;
    return b + static_cast<long>(y) * kScreenWidth + x;
}

} // namespace

bool draw_soa_mask(WaveWindow& w, const SoaSettings& s) {
    SoaFrame f;
    if (!soa_frame(w, s, &f))
        return true;
    if (s.mask_mode == 0) {
        const int v = f.column(s.v_max, s);
        const int i = f.row(s.i_max, s);
        w.fill_rect(f.x, f.y, f.right, i, kSoaMaskColour);
        w.fill_rect(v, i, f.right, f.bottom, kSoaMaskColour);
        for (int row = i; row <= f.bottom; ++row) {
            const double amps = (f.bottom - row) * f.dy + s.y_min;
            for (int col = f.x; col < v; ++col) {
                const double volts = (col - f.x) * f.dx + s.x_min;
                if (amps >= 0 && volts >= 0 && volts * amps >= s.p_max)
                    if (std::uint32_t* p = pixel(col, row))
                        *p = kSoaMaskColour;
            }
        }
        return true;
    }
    if (s.polygon.empty())
        return true;
    const WaveRect r = w.rect();
    std::vector<SoaPoint> pts = s.polygon;
    pts.push_back(pts.front());
    for (std::size_t k = 0; k + 1 < pts.size(); ++k)
        draw_line_clipped(r, f.column(pts[k].volts, s), f.row(pts[k].amps, s), f.column(pts[k + 1].volts, s),
                          f.row(pts[k + 1].amps, s), kSoaMaskColour);
    for (int row = f.y; row <= f.bottom; ++row) {
        int left = -1, right = -1;
        for (int col = f.x; col <= f.right; ++col) {
            const std::uint32_t* p = pixel(col, row);
            if (p && *p == kSoaMaskColour) {
                if (left < 0)
                    left = col;
                right = col;
            }
        }
        for (int col = left; left >= 0 && col <= right; ++col)
            if (std::uint32_t* p = pixel(col, row))
                *p = kSoaMaskColour;
    }
    return true;
}

bool draw_soa_trace(WaveWindow& w, const SoaSettings& s, SoaHistory& h) {
    const WaveAcquisitionLinks& acq = wave_display_hooks().acquisition;
    const WaveSoaSources& src = wave_display_hooks().soa;
    auto open = [&](int ch) { return ch >= 0 && ch <= 3 && acq.channel_open && acq.channel_open(ch); };
    if (!open(s.voltage_channel) || !open(s.current_channel)) {
        h.records.clear();
        return false;
    }
    if (!h.records.empty() &&
        (h.records.back().v_channel != s.voltage_channel || h.records.back().i_channel != s.current_channel))
        h.records.clear();
    const bool fresh = acq.has_new_data && acq.has_new_data();
    if (fresh) {
        SoaRecord rec;
        rec.v_channel = s.voltage_channel;
        rec.i_channel = s.current_channel;
        if (!src.channel || !src.channel(s.voltage_channel, &rec.v) ||
            !src.channel(s.current_channel, &rec.i) || rec.v.samples.empty() ||
            rec.v.samples.size() != rec.i.samples.size())
            return false;
        rec.count = static_cast<int>(rec.v.samples.size());
        h.records.push_back(std::move(rec));
        if (h.records.size() > SoaHistory::kMaxRecords)
            h.records.erase(h.records.begin(), h.records.end() - SoaHistory::kMaxRecords);
    }
    SoaFrame f;
    bool violation = false;
    if (soa_frame(w, s, &f)) {
        const std::uint32_t colour = acq.model_colour ? acq.model_colour(s.voltage_channel) : kDefaultTraceColour;
        for (const SoaRecord& rec : h.records)
            for (int k = 0; k < rec.count; ++k) {
                const float vs = rec.v.samples[k], is = rec.i.samples[k];
                if (vs == FLT_MAX || is == FLT_MAX)
                    continue;
                const double volts = (vs - rec.v.zero) * rec.v.scale;
                const double amps = (is - rec.i.zero) * rec.i.scale;
                if (volts < s.x_min || volts > s.x_max || amps < s.y_min || amps > s.y_max)
                    continue;
                std::uint32_t* p = pixel(f.column(volts, s), f.row(amps, s));
                if (!p)
                    continue;
                if (*p == kSoaMaskColour || *p == kSoaViolationColour) {
                    *p = kSoaViolationColour;
                    violation = true;
                } else {
                    *p = colour;
                }
            }
    }
    if (src.report && (fresh || (h.records.empty() && src.report_requested && src.report_requested())))
        src.report(!violation);
    return true;
}

void draw_soa(WaveWindow& w) {
    const WaveSoaSources& src = wave_display_hooks().soa;
    SoaSettings s;
    if (!src.settings || !src.settings(&s))
        return;
    draw_soa_mask(w, s);
    std::lock_guard<std::mutex> lk(g_soa_mtx);
    draw_soa_trace(w, s, g_soa[&w]);
}

void forget_soa_history(const WaveWindow* w) {
    std::lock_guard<std::mutex> lk(g_soa_mtx);
    g_soa.erase(w);
}

// --- XY markers and cursor points ------------------------------------------------------------

bool draw_xy_markers(WaveWindow& w) {
    const WaveAcquisitionLinks& acq = wave_display_hooks().acquisition;
    const WaveCursorSources& src = wave_display_hooks().cursors;
    int xc = -1, yc = -1;
    if (!src.xy_sources || !src.xy_sources(&xc, &yc) || xc < 0 || yc < 0 || xc > 15 || yc > 15)
        return false;
    if (!acq.channel_open || !acq.channel_open(xc) || !acq.channel_open(yc) || !src.cursor_index || !src.sample_at)
        return false;
    const WaveRect r = w.rect();
    const int side = std::min(r.width, r.height);
    const double s = side / 8.0;
    const int cx = r.x + r.width / 2, cy = r.y + r.height / 2;
    const int px = src.channel_position ? src.channel_position(xc) : 0;
    const int py = src.channel_position ? src.channel_position(yc) : 0;
    const int ox = cx + static_cast<int>(px * s / 500), oy = cy - static_cast<int>(py * s / 500);
    if (std::abs(ox - cx) > side / 2 || std::abs(oy - cy) > side / 2)
        return false;
    for (int cursor = 0; cursor < 2; ++cursor) {
        float xv = 0, yv = 0;
        const int idx = src.cursor_index(cursor);
        if (!src.sample_at(xc, idx, &xv) || !src.sample_at(yc, idx, &yv) || xv < 0 || xv > 4096 || yv < 0 ||
            yv > 4096)
            return false;
        const int tx = cx + static_cast<int>((xv - 2048) * s / 500);
        const int ty = cy + static_cast<int>((2048 - yv) * s / 500);
        const bool reached = w.draw_line(ox, oy, tx, ty, kMarkerColour, true);
        const bool inside = std::abs(tx - cx) <= side / 2 && std::abs(ty - cy) <= side / 2;
        if (reached && inside) {
            if (cursor == 0)
                w.draw_circle(tx, ty, kMarkerColour, 10);
            else
                w.draw_square(tx, ty, kMarkerColour, 20);
        }
    }
    return true;
}

void draw_cursor_points(WaveWindow& w) {
    const WaveCursorSources& src = wave_display_hooks().cursors;
    if (!src.points_shown || !src.points_shown() || !src.crossing)
        return;
    const std::uint32_t mask = src.source_mask ? src.source_mask() : 0;
    const WaveLayer* l = w.get_layer(0);
    if (!l)
        return;
    for (std::int16_t id : w.drawn_sources()) {
        if (id < 0 || id > 31 || !(mask & (1u << id)))
            continue;
        for (int cursor = 0; cursor < 2; ++cursor) {
            int column = 0;
            float code = 0;
            if (!src.crossing(w, cursor, id, &column, &code))
                continue;
            const int x = l->x + column * l->width / 1000;
            const int y = l->y + static_cast<int>(wave_y_from_code(code, l->height));
            w.draw_square(x, y, kMarkerColour, 20);
        }
    }
}

bool draw_fft_waterfall(WaveWindow& w, int id, const WaveRect& upper) {
    (void)w;
    const WaveFftLinks& src = wave_display_hooks().fft;
    const WaveAcquisitionLinks& acq = wave_display_hooks().acquisition;
    if (!src.newest_row || !src.row || !src.palette || upper.width <= 0 || upper.height <= 0)
        return false;
    const std::uint32_t* palette = src.palette(id);
    if (!palette)
        return false;
    constexpr int kHistoryRows = 212;
    const int newest = src.newest_row(id);
    const int mode = src.waterfall_mode ? src.waterfall_mode(id) : 0;
    if (acq.acquisition_running && acq.acquisition_running() && src.set_history_depth)
        src.set_history_depth(id, mode == 1 ? upper.height / 2 : (newest > 3 ? newest / 2 : 1));
    // Bytes per column: the largest of the bytes a column covers, so narrow peaks stay visible.
    const int span = static_cast<int>(std::floor(1000.0 / upper.width + 0.5));
    const int bottom = upper.y + upper.height - 1;
    int row = newest;
    for (int i = 0; i < upper.height; ++i, --row) {
        if (row < 0) {
            if (mode != 1)
                break;
            row = kHistoryRows - 1;
        }
        const std::uint8_t* bytes = src.row(id, row);
        if (!bytes)
            break;
        for (int j = 0; j + 1 < upper.width; ++j) {
            const int first = j * 1000 / upper.width;
            std::uint8_t v = bytes[first];
            for (int k = 1; span >= 2 && k < span && first + k < 1000; ++k)
                v = std::max(v, bytes[first + k]);
            if (std::uint32_t* p = pixel(upper.x + j, bottom - i))
                *p = palette[v];
        }
    }
    return true;
}

std::wstring fft_label_text(const std::wstring& text) {
    std::wstring out;
    for (wchar_t c : text)
        if ((c >= 0 && c <= 128) || c == 181)
            out.push_back(c);
    return out;
}

bool draw_fft_labels(WaveWindow& w, int id, const WaveRect& rect) {
    const WaveFftLinks& src = wave_display_hooks().fft;
    std::wstring freq[3];
    if (!src.frequency_labels || !src.frequency_labels(id, freq))
        return false;
    const int size = kel_draw_font_manager::instance().get_size();
    const int bottom = rect.y + rect.height - 10;
    const int anchors[3] = {rect.x, rect.x + rect.width / 2, rect.x + rect.width};
    for (int k = 0; k < 3; ++k) {
        const std::wstring text = fft_label_text(freq[k]);
        if (text.empty())
            continue;
        std::wstring laid;
        int lines = 0;
        const int tw = TextWidth(0, text.c_str(), &laid, &lines, rect.width);
        // Centred on its anchor, kept inside the rectangle.
        const int x1 = std::clamp(anchors[k] - tw / 2, int(rect.x), std::max<int>(rect.x, rect.x + rect.width - tw));
        const painter_rect r{x1, bottom - size, x1 + tw, bottom};
        TxtPainterRect(&w, &r, 0, text.c_str(), kFftLabelColour, 0);
    }
    if (rect.height > 150 && src.axis_labels) {
        const std::vector<std::wstring> axis = src.axis_labels(id);
        for (std::size_t k = 0; k < axis.size() && k < 8; ++k) {
            const int y = rect.y + static_cast<int>(k) * rect.height / 8 + (k == 0 ? 10 : 5);
            const painter_rect r{rect.x, y, rect.x + rect.width - 5, y + size};
            TxtPainterRect(&w, &r, 2, fft_label_text(axis[k]).c_str(), kFftLabelColour, 0);
        }
    }
    return true;
}

void draw_fft_labels(WaveWindow& w) {
    const std::vector<std::int16_t>& ids = w.drawn_sources();
    if (ids.empty())
        return;
    const int id = ids.front();
    const WaveLayer* l = w.get_layer(0);
    WaveRect r = l ? l->rect() : w.rect();
    const WaveFftLinks& fft = wave_display_hooks().fft;
    if (fft.waterfall_on && fft.waterfall_on(id))
        r = {r.x, std::int16_t(r.y + r.height / 2), r.width, std::int16_t(r.height / 2)};
    draw_fft_labels(w, id, r);
}
