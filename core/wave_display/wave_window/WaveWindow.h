#pragma once
// A waveform view's share of the waveform area: a rectangle of the 1000 x 424 screen buffer,
// the channel ids it shows, its drawing layers (one, or main and zoom with the timebase zoom)
// and its cursor cells. Every window draws into the one shared screen buffer; the frame
// composition clears it, lets every listed window draw in construction order (later windows
// cover earlier ones, no blending) and copies it into the write frame of the frame ring.
//
// Windows are created, placed and destroyed by the UI thread under "mtx_lvgl", which then
// takes the window-list mutex and, inside it, the window's "win_mtx". The acquisition thread
// composes under "mtxMainThread", the list mutex and each "win_mtx"; nothing in the
// composition takes "mtx_lvgl".
//
// Source ids: 0-3 CH1-CH4, 4-7 MATH1-MATH4, 8-11 REFA-REFD, 12-15 FFT1-FFT4, 16 logic
// analyzer, 17 XY, 20 SOA plot, 21 measurement trend; ids up to 21 are accepted.
#include "data/sys_param/DataCellIO.h"
#include "usr_lib/draw/wave_canvas.h"
#include "core/wave_display/wave_window/wave_draw.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class kel_obj;

struct WaveLayer {
    bool active = false;
    std::int16_t x = 0, y = 0, width = 0, height = 0;
    std::uint32_t* pix = nullptr; // pixel (x, y) of the screen buffer

    WaveRect rect() const { return {x, y, width, height}; }
};

struct WaveWindowInfo {
    std::int16_t x = 0, y = 0, width = 0, height = 0;
    std::uint32_t* pix = nullptr;
};

class WaveWindow : public wave_canvas {
  public:
    static constexpr int kMaxSourceId = 21;
    static constexpr int kZoomGap = 15; // half the band between the main and the zoom layer

    WaveWindow(std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t height);
    ~WaveWindow() override;
    WaveWindow(const WaveWindow&) = delete;
    WaveWindow& operator=(const WaveWindow&) = delete;

    // Placement: x, y, width, height packed as in WaveRect::pack (x lowest).
    void set_window_info(std::uint64_t packed);
    void set_window_info(const WaveRect& r) { set_window_info(r.pack()); }
    void get_window_info(WaveWindowInfo* out) const;
    WaveRect rect() const;

    bool add_source(int id);
    bool remove_source(int id);
    // Copies the sources when capacity suffices; their count, or -1.
    int get_sources(std::int16_t* dest, int capacity) const;
    std::vector<std::int16_t> sources() const;
    // The sources as the drawing hooks read them: draw_wave already holds the window lock, which
    // is not recursive, so they must not take it again through sources().
    const std::vector<std::int16_t>& drawn_sources() const { return sources_; }
    // The layers as the drawing hooks read them, under "win_mtx" (the composition holds it);
    // null past the end.
    const WaveLayer* get_layer(std::size_t index) const;
    // A copy of a layer for the UI thread, which reads them while the composition rewrites them
    // every frame; an inactive layer past the end.
    WaveLayer layer(std::size_t index) const;
    std::uint32_t active_layers() const { return active_layers_; }
    void update_layers(bool analog);

    bool is_analog() const { return analog_; }
    bool is_xy() const { return xy_; }
    bool is_soa() const { return soa_; }
    bool is_trend() const { return trend_; }

    // The private image buffer of the XY and SOA plots (width x height words).
    std::uint32_t* private_buffer() { return private_.data(); }

    // Cursor and mark cells.
    std::int16_t get_cursor_x0() const;
    std::int16_t get_cursor_x1() const;
    std::int16_t get_cursor_y0() const;
    std::int16_t get_cursor_y1() const;
    double get_cursor_x0_time() const;
    double get_cursor_x1_time() const;
    std::int16_t get_manualmark_pos() const;
    std::int16_t get_waterfall_pos() const;
    bool set_cursor_x0(std::int16_t v, bool notify);
    bool set_cursor_x1(std::int16_t v, bool notify);
    bool set_cursor_y0(std::int16_t v, bool notify);
    bool set_cursor_y1(std::int16_t v, bool notify);
    bool set_cursor_x0_time(double v, bool notify);
    bool set_cursor_x1_time(double v, bool notify);
    bool set_manualmark_pos(std::int16_t v, bool notify);
    bool set_waterfall_pos(std::int16_t v, bool notify);
    // Binding a UI object to a cursor cell: 0..5 = x0, x1, y0, y1, x0 time, x1 time.
    int bind_cursor(int which, kel_obj* obj);
    int unbind_cursor(int which, kel_obj* obj);
    DataCellBase* cursor_cell(int which) const;

    // Drawing, in screen coordinates, limited to the window.
    bool draw_line(int x0, int y0, int x1, int y1, std::uint32_t colour, bool dashed);
    bool draw_circle(int cx, int cy, std::uint32_t colour, std::int16_t radius);
    void draw_square(int cx, int cy, std::uint32_t colour, int size);
    bool fill_rect(int x0, int y0, int x1, int y1, std::uint32_t colour);
    // The graticule of one rectangle, and the window's graticules (two with zoom).
    void draw_grid(const WaveRect& r);
    void draw_grids();

    // One window's share of a frame (acquisition thread); whether it drew.
    bool draw_wave(bool sweeping);

    // The canvas the text painter draws through.
    std::uint32_t* get_pix_ptr(int x, int y) override;
    void get_window_info(canvas_window_info* out) override;
    int draw_hline(int x_from, int x_to, int y, std::uint32_t colour, float step) override;
    int draw_vline(int y_from, int y_to, int x, std::uint32_t colour, float step) override;

    // Whether the constructor could place the window (and listed it).
    bool listed() const { return listed_; }

  private:
    void place(const WaveRect& r);
    void classify();
    void draw_pass_fail();
    void draw_traces(bool sweeping);
    void draw_channel_trace(int id);
    void draw_fft(int id);
    void draw_overlays();
    std::uint32_t colour_of(int id) const;

    std::vector<std::int16_t> sources_;
    // Written under "win_mtx" and "win_layers_mtx", so readers need only one of them.
    std::vector<std::unique_ptr<WaveLayer>> layers_;
    std::uint32_t active_layers_ = 1;
    mutable std::mutex layers_mtx_; // "win_layers_mtx"
    std::int16_t x_ = 0, y_ = 0, width_ = 0, height_ = 0;
    std::uint32_t* pix_ = nullptr;
    bool analog_ = false, xy_ = false, soa_ = false, trend_ = false;
    bool listed_ = false;

    std::int16_t cursor_x0_ = 300, cursor_x1_ = 700, cursor_y0_ = 1048, cursor_y1_ = 3048;
    double cursor_x0_time_ = 0, cursor_x1_time_ = 0;
    std::int16_t manualmark_pos_ = 400, waterfall_pos_ = 212;
    std::unique_ptr<DataCellIO<std::int16_t>> cell_x0_, cell_x1_, cell_y0_, cell_y1_, cell_mark_,
        cell_waterfall_;
    std::unique_ptr<DataCellIO<double>> cell_x0_time_, cell_x1_time_;

    std::vector<std::uint32_t> private_;
    mutable std::mutex mtx_; // "win_mtx"
};

// The first listed window with 1 to 22 sources that shows the id (compared as 8 bits).
WaveWindow* find_window_by_source(int id);
// Zeroes the screen buffer under the list mutex.
void clear_screen_buffer();
// The image buffer of the waveform image steps (1,696,000 words; null before the first window).
std::uint32_t* get_image_buffer();
// Number of listed windows.
std::size_t wave_window_count();

// The frame composition (acquisition thread, "mtxMainThread" held on entry and on return).
void wave_window_merge(bool sweeping);
// Composes the windows into the frame ring's write frame; with hand_over the frame goes to the
// display, waiting while two frames wait (paced) or never (the newest waiting frame gives way:
// FrameRing::produce_newest).
bool wave_window_disp(bool sweeping, bool hand_over, bool paced = true);
bool wave_window_init();
