#include "plugins/math/fft_views.h"

#include "core/acquire/AcquireControl.h"
#include "plugins/math/FFTControl.h"
#include "plugins/math/FftEngineLinks.h"
#include "core/wave_display/wave_window/WaveWindow.h"
#include "usr_lib/draw/kel_draw_font_manager.h"
#include "usr_lib/draw/txt_painter.h"
#include "plugins/math/MathFFT.h"
#include "core/wave_display/wave_window/WaveDisplayHooks.h"

#include <array>
#include <mutex>

namespace {
std::mutex g_lookup_mtx;
FftEngineLookup g_lookup;

// The marks as the waveform window draws them: a small downward triangle whose top-left
// corner is the mark's position, and the texts in the window's font.
class WindowMarkCanvas : public FftMarkCanvas {
public:
    explicit WindowMarkCanvas(WaveWindow& w) : w_(w) {}
    void symbol(int x, int y, std::uint32_t colour) override {
        for (int row = 0; row < 5; ++row)
            w_.draw_line(x + row, y + row, x + 8 - row, y + row, colour, false);
    }
    void text(int x, int y, const std::wstring& t, std::uint32_t colour) override {
        const int size = kel_draw_font_manager::instance().get_size();
        const painter_rect r{x, y, x + 200, y + size + 2};
        TxtPainterRect(&w_, &r, 0, t.c_str(), colour, 0);
    }

private:
    WaveWindow& w_;
};

FFTControl* controller() { return fft_controller_exists() ? get_fft_controller() : nullptr; }

std::array<std::uint32_t, 256> make_palette() {
    std::array<std::uint32_t, 256> p{};
    // Four ramps over indexes 1..255: blue -> cyan -> green -> yellow -> red.
    for (int i = 1; i < 256; ++i) {
        const int t = (i - 1) * 1020 / 254;  // 0..1020
        int r = 0, g = 0, b = 0;
        if (t < 255) {
            g = t, b = 255;
        } else if (t < 510) {
            g = 255, b = 510 - t;
        } else if (t < 765) {
            r = t - 510, g = 255;
        } else {
            r = 255, g = 1020 - t;
        }
        p[std::size_t(i)] = std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | std::uint32_t(b);
    }
    return p;
}
} // namespace

MathFFT* fft_engine(int id) {
    if (id < 12 || id > 15)
        return nullptr;
    std::lock_guard<std::mutex> g(g_lookup_mtx);
    return g_lookup.engine ? g_lookup.engine(id) : nullptr;
}

void set_fft_engine_lookup(FftEngineLookup lookup) {
    std::lock_guard<std::mutex> g(g_lookup_mtx);
    g_lookup = std::move(lookup);
}

FftEngineLookup& fft_engine_lookup() { return g_lookup; }

const std::uint32_t* fft_waterfall_palette() {
    static const std::array<std::uint32_t, 256> palette = make_palette();
    return palette.data();
}

void clear_fft_engine_hold(int id) {
    if (MathFFT* e = fft_engine(id))
        e->clear_hold();
}

WaveFftLinks fft_wave_links() {
    return {
        .source_open = [](int id) {
            FFTControl* c = controller();
            return c && c->model(id) && fft_engine_links().channel_open(c->get_fft_src(id));
        },
        .waterfall_on = [](int id) {
            FFTControl* c = controller();
            MathFFT* e = c ? c->engine(id) : nullptr;
            return e && c->get_fft_displaymode(id) == 1 && e->waterfall_active();
        },
        .extra_flags = [](int id) {
            MathFFT* e = fft_engine(id);
            return e ? e->get_trace_mask() & 0xE : 0;
        },
        .buffer = [](int id, int which, int* columns) -> const float* {
            *columns = 0;
            AcquireControl* a = get_acquire_controller();
            float* buf = a && id >= 12 && id <= 15 && which >= 0 && which < 4 ? a->get_main_disp_buffer(id) : nullptr;
            if (!buf)
                return nullptr;
            *columns = MathFFT::kPoints;
            return buf + which * MathFFT::kDispBlock;
        },
        .draw_markers = [](WaveWindow& w, int id) {
            MathFFT* e = fft_engine(id);
            if (!e)
                return;
            const WaveLayer* l = w.get_layer(0);
            const WaveRect r = l ? l->rect() : w.rect();
            WindowMarkCanvas canvas(w);
            e->draw_marks(canvas, r.x, r.y, r.width, r.height);
        },
        .newest_row = [](int id) {
            MathFFT* e = fft_engine(id);
            return e ? e->get_write_line() : -1;
        },
        .waterfall_mode = [](int id) {
            MathFFT* e = fft_engine(id);
            return e ? e->get_wrapped() : 0;
        },
        .set_history_depth = [](int id, int depth) {
            if (MathFFT* e = fft_engine(id))
                e->set_depth(depth);
        },
        .row = [](int id, int row) -> const std::uint8_t* {
            MathFFT* e = fft_engine(id);
            return e ? e->pixel_row(row) : nullptr;
        },
        .palette = [](int id) -> const std::uint32_t* { return fft_engine(id) ? fft_waterfall_palette() : nullptr; },
        .frequency_labels = [](int id, std::wstring out[3]) {
            MathFFT* e = fft_engine(id);
            if (!e)
                return false;
            const std::array<std::wstring, 3> labels = e->frequency_labels();
            for (int k = 0; k < 3; ++k)
                out[k] = labels[k];
            return true;
        },
        .axis_labels = [](int id) {
            MathFFT* e = fft_engine(id);
            if (!e)
                return std::vector<std::wstring>();
            const std::array<std::wstring, 9> labels = e->vertical_labels();
            return std::vector<std::wstring>(labels.begin(), labels.end());
        },
    };
}

void connect_fft_views() { wave_display_hooks().fft = fft_wave_links(); }
