#pragma once
// An owned 32-bit picture buffer in the toolkit's descriptor form (pixels read as 0xAARRGGBB),
// with the operations that recolour, stretch, scale and draw into it. Sizes stay within
// 1..2047 (the descriptor's 11-bit fields). The renderer keeps an index of the picture's
// transparent runs: every change goes through the methods below (or edit_pixels), which tell
// it; dsc is for reading and for handing to the toolkit.
#include <cstdint>

#include "toolkit/lvgl.h"

class kel_img_data {
public:
    explicit kel_img_data(const char* path);
    kel_img_data(const kel_img_data& other);
    kel_img_data& operator=(const kel_img_data&) = delete;
    ~kel_img_data();
    // w x h pixels copied from pixels, or cleared when pixels is null.
    static kel_img_data* buffer(int w, int h, const void* pixels);
    // w x h pixels of one colour.
    static kel_img_data* fill(int w, int h, uint32_t colour);

    bool valid() const { return dsc && dsc->data; }
    int width() const { return dsc ? (int)dsc->header.w : 0; }
    int height() const { return dsc ? (int)dsc->header.h : 0; }
    const uint32_t* pixels() const { return dsc ? (const uint32_t*)dsc->data : nullptr; }
    // The pixels to change in place: the picture counts as changed from this call on (the
    // renderer forgets what it knew of it), so take it again for every change.
    uint32_t* edit_pixels();
    // Whether the alpha bytes count (LV_IMG_CF_TRUE_COLOR_ALPHA) or not (LV_IMG_CF_TRUE_COLOR).
    void set_format(uint8_t cf);

    bool set_color(uint32_t rgb);
    // Pixels whose mask pixel is opaque take rgb; false when the mask is smaller or empty.
    bool set_color_by_mask(const kel_img_data& mask, uint32_t rgb);
    int stretch_width(int w);
    int stretch_height(int h);
    int stretch(int w, int h);
    int resize(int w, int h);
    void clear();
    void fill_white();
    void set_pixel(int x, int y, uint32_t colour);
    void fill_rect(int x1, int y1, int x2, int y2, uint32_t colour);
    void draw_hline(int x, int y, int len, uint32_t colour) { fill_rect(x, y, x + len, y, colour); }
    void draw_vline(int x, int y, int len, uint32_t colour) { fill_rect(x, y, x, y + len, colour); }
    void set_alpha(uint8_t a);

    int need_backup = 1;
    lv_img_dsc_t* backup = nullptr;
    lv_img_dsc_t* dsc = nullptr;

private:
    kel_img_data() = default;
    static lv_img_dsc_t* new_dsc(int w, int h, uint8_t cf, bool clear);
    static void free_dsc(lv_img_dsc_t* d);
    void replace_pixels(uint32_t* px, int w, int h);
    // Every change of the pixels, the size, the format or the data pointer ends here.
    void changed() const;
};

inline constexpr int kImgMaxSide = 2047;
inline constexpr const char* kPictureDir = "/run/media/mmcblk0p7/oscillograph/picture_suc/";

// The picture cache: each file of the picture folder is decoded once; files elsewhere are
// decoded anew at every request. Callers copy the buffer.
kel_img_data* get_picture(const char* path);
