#pragma once
// The operations of the waveform canvas that the text painter draws through. The waveform
// display's canvas implements them; plain_canvas is a bare buffer of the same shape.
#include <cstddef>
#include <cstdint>
#include <vector>

struct canvas_window_info {
    int16_t x, y, width, height;
};

class wave_canvas {
public:
    virtual ~wave_canvas() = default;
    // The pixel at offset y * width + x, null outside the buffer (x is not limited per row).
    virtual uint32_t* get_pix_ptr(int x, int y) = 0;
    virtual void get_window_info(canvas_window_info* out) = 0;
    // 1 drawn, 0 failed; the end pixel included.
    virtual int draw_hline(int x_from, int x_to, int y, uint32_t colour, float step) = 0;
    virtual int draw_vline(int y_from, int y_to, int x, uint32_t colour, float step) = 0;
};

// A 1000 x 424 canvas in plain memory.
class plain_canvas : public wave_canvas {
public:
    static constexpr int kWidth = 1000;
    static constexpr int kHeight = 424;
    plain_canvas() : px((size_t)kWidth * kHeight, 0) {}
    uint32_t* get_pix_ptr(int x, int y) override;
    void get_window_info(canvas_window_info* out) override { *out = {0, 0, kWidth, kHeight}; }
    int draw_hline(int x_from, int x_to, int y, uint32_t colour, float step) override;
    int draw_vline(int y_from, int y_to, int x, uint32_t colour, float step) override;
    uint32_t at(int x, int y) const { return px[(size_t)y * kWidth + x]; }
    std::vector<uint32_t> px;
};
