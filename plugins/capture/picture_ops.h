#pragma once
// Picture records and the small pixel operations of screen images. Pixels are 4 bytes (blue,
// green, red, alpha); the operations step 4 bytes over a buffer given with its length in
// bytes and change only the three colour bytes.
#include <cstddef>
#include <cstdint>

// One zeroed allocation: this record, then `size` pixel bytes (pixels points just behind it).
struct bitmap_record {
    uint32_t width;
    uint32_t height;
    uint32_t pitch; // bytes per row, rows padded to 4 bytes
    uint32_t size;  // pitch * height
    uint16_t bpp;
    uint16_t reserved;
    uint8_t* pixels;
};
static_assert(sizeof(bitmap_record) == 32, "picture record layout");

// Null unless 1 <= width, height <= 4096 and bpp is 16, 24 or 32, or when memory runs out.
bitmap_record* new_bitmap(int width, int height, int bpp);
void free_bitmap(bitmap_record* bmp);

// The versions with a null check report "image error!" and do nothing for a null buffer.
void grey_by_max(uint8_t* buf, size_t len);
void grey_by_average(uint8_t* buf, size_t len);
// Byte 0 := (b0 * a + b0 * b + b0 * c) / 100, low byte kept; bytes 1 and 2 unchanged.
void weighted_level(uint8_t* buf, size_t len, int a, int b, int c);
void invert_grey_checked(uint8_t* buf, size_t len);
void invert_pixels(uint8_t* buf, size_t len);
// Ink saving: near-grey pixels (spread of the colour bytes below 20) are inverted, so a dark
// screen prints light while coloured traces keep their colour. No null check.
void invert_grey_pixels(uint8_t* buf, size_t len);

uint8_t max3(uint8_t a, uint8_t b, uint8_t c);
uint8_t avg3(uint8_t a, uint8_t b, uint8_t c);
uint8_t spread3(uint8_t a, uint8_t b, uint8_t c);
void put_u16(uint16_t* p, uint16_t v);
void put_u32(uint32_t* p, uint32_t v);
// The low 16 bits, then the high 16 bits at the next 16-bit place.
void put_u32_halves(uint16_t* p, uint32_t v);
int always_true();
