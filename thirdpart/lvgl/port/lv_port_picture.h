#pragma once
// Picture files: PNG, BMP and JPEG decoded into in-memory picture descriptors, and the
// screen-image writers. Every path is an instrument path (mapped through sys_path).
#include <cstdint>
#include <vector>

#include "toolkit/lvgl.h"

// Largest side a picture descriptor can hold (11 bits).
inline constexpr uint32_t kPictureMaxSide = 2047;

// Chooses the decoder by the file's ending (.png, .bmp, .jpg, .jpeg, any case). The pixel
// block is malloc'ed and owned by the descriptor's owner; a reload frees the previous one.
bool load_picture(lv_img_dsc_t* dsc, const char* path);
bool load_png(lv_img_dsc_t* dsc, const char* path);
bool load_bmp(lv_img_dsc_t* dsc, const char* path);
bool load_jpeg(lv_img_dsc_t* dsc, const char* path);

// Writers of 32-bit frames (bytes blue, green, red, alpha; rows top first).
// 0 written, -1 failure, 2 the medium is full (errno is then reset to 0).
int save_bmp_file(int width, int height, int bits, const uint8_t* pixels, const char* path);
int save_png_file(int width, int height, const uint8_t* pixels, const char* path);
int save_jpeg_file(int width, int height, const uint8_t* pixels, const char* path);

// The same pictures as bytes in memory, for senders that need no file: PNG (8-bit RGBA,
// alpha 255, quick compression) and JPEG (quality 75, 4:2:0). False on failure.
bool encode_png(int width, int height, const uint8_t* pixels, std::vector<uint8_t>* out);
bool encode_jpeg(int width, int height, const uint8_t* pixels, std::vector<uint8_t>* out);
