#pragma once
// A display in memory for tests and tools: keeps the composed frame and writes it as PNG.
#include <string>
#include <vector>

#include "toolkit/lv_disp.h"
#include "toolkit/lv_draw.h"

namespace osc::toolkit {

class MemDisplay {
  public:
    // A display of w x h pixels with one or two draw buffers of buf_px pixels (0: full screen).
    MemDisplay(lv_coord_t w, lv_coord_t h, bool two_buffers = false, uint32_t buf_px = 0,
               bool screen_transp = true);
    ~MemDisplay();
    MemDisplay(const MemDisplay&) = delete;
    MemDisplay& operator=(const MemDisplay&) = delete;

    lv_disp_t* disp() const { return disp_; }
    // Straight-alpha pixel of the composed frame.
    lv_color_t pixel(lv_coord_t x, lv_coord_t y) const { return frame_[(size_t)y * w_ + x]; }
    const std::vector<lv_color_t>& frame() const { return frame_; }
    // Every flushed area since the last clear, with the buffer it came from.
    struct Flush {
        lv_area_t area;
        const void* buf;
    };
    const std::vector<Flush>& flushes() const { return flushes_; }
    void clear_flushes() { flushes_.clear(); }
    // Invalidates the whole screen and refreshes it.
    void refresh_all();
    // Writes the frame as an 8-bit RGBA PNG; false on failure.
    bool write_png(const std::string& path) const;
    lv_disp_draw_buf_t* draw_buf() { return &draw_buf_; }
    // When set, the driver reports a flush done only when the toolkit waits for it (as a driver
    // copying by DMA would), and checks that the flushed buffer stayed untouched meanwhile.
    void set_deferred_ready(bool on) { deferred_ = on; }
    // Flushed buffers that changed before their flush was reported done (0 when sound).
    int buffers_touched_while_flushing() const { return touched_; }

  private:
    static void flush_cb(lv_disp_drv_t* drv, const lv_area_t* area, lv_color_t* px);
    static void wait_cb(lv_disp_drv_t* drv);
    lv_coord_t w_, h_;
    std::vector<lv_color_t> buf1_, buf2_, frame_;
    std::vector<Flush> flushes_;
    lv_disp_draw_buf_t draw_buf_;
    lv_disp_drv_t drv_;
    lv_disp_t* disp_ = nullptr;
    bool deferred_ = false;
    int touched_ = 0;
    std::vector<lv_color_t> in_flight_; // copy of the pixels handed to the driver
    const lv_color_t* in_flight_buf_ = nullptr;
};

// Writes w x h straight-alpha pixels as an RGBA PNG.
bool write_png(const std::string& path, const lv_color_t* px, lv_coord_t w, lv_coord_t h);

} // namespace osc::toolkit
