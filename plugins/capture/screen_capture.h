#pragma once
// Screen images: the UI plane (1024 x 600, per-pixel alpha) laid over the waveform plane,
// whose visible 1000 x 424 area sits at (10, 80) of the screen, then the print colour
// options, an optional header strip with the model name and the time, and a PNG, BMP or JPEG
// file; also the 24-bit picture of remote screen dumps and the BMP strip of the top rows.
//
// A picture is composed from the planes under the locks their writers hold: "mtx_lvgl" for
// the UI (its flush) and the wave plane's mutex for the waveform (the display thread's copy
// of each frame), so it shows whole frames of both.
#include <cstddef>
#include <cstdint>
#include <string>

#include "plugins/capture/picture_ops.h"

inline constexpr int kScreenW = 1024;
inline constexpr int kScreenH = 600;
inline constexpr int kWaveWinX = 10;
inline constexpr int kWaveWinY = 80;
inline constexpr int kWaveWinW = 1000;
inline constexpr int kWaveWinH = 424;
inline constexpr int kCaptureHeaderH = 80;
inline constexpr size_t kScreenBytes = (size_t)kScreenW * kScreenH * 4;               // 2,457,600
inline constexpr size_t kScreenRgb24Bytes = (size_t)kScreenW * kScreenH * 3;          // 1,843,200
inline constexpr size_t kCaptureHeaderBytes = (size_t)kScreenW * kCaptureHeaderH * 4; // 327,680
inline constexpr size_t kBmpStripBytes = 54 + (size_t)kScreenW * 60 * 3;              // 184,374

// Image formats and colour modes of save_screen_image.
enum : int { CAPTURE_PNG = 0, CAPTURE_BMP = 1, CAPTURE_JPEG = 2 };
enum : int { CAPTURE_AS_SHOWN = 0, CAPTURE_GREY = 1, CAPTURE_INK_SAVING = 2, CAPTURE_GREY_INK_SAVING = 3 };

// The composed 1024 x 600 screen (4-byte pixels) into out (at least kScreenBytes). 1, or 0
// when a scan-out buffer is missing (out is then untouched).
int compose_screen(uint8_t* out);
// Every frame pixel into out: inside the window's rectangle at (x0, y0) the next window pixel
// shows through the frame pixel by the frame pixel's alpha (blend_const_alpha, one pixel),
// keeping the frame pixel's alpha; outside it the frame pixel is copied. The frame height.
int blend_wave_window(const bitmap_record* window, const bitmap_record* frame, uint8_t* out, int x0, int y0);
// 0 written; 2 written but the disk became full (the caller removes the file); -1 or another
// non-zero value not written (unknown format, no screen to compose). "sync" runs in every case.
int save_screen_image(const char* path, int format, int colour_mode, int header, int invert);
// The 24-bit screen (blue, green, red) from the UI shadow frame and the waveform frame the
// screen shows. 1 when written; 0 for a null or short buffer or without a frame.
int capture_screen_rgb24(uint8_t* out, size_t size);
// Appends a top-down 24-bit BMP of the top 60 screen rows (184,374 bytes) and CR LF at
// *cursor, advancing it and adding to *counter. `capacity` is what remains behind the cursor:
// when it cannot take all 184,376 bytes, or the screen cannot be composed, nothing is written
// and the result is false.
bool write_bmp_strip(uint8_t** cursor, uint32_t* counter, size_t capacity);

// The 1024 x 80 header strip (4-byte pixels): cleared, the model name at x 100 and the local
// date and time "%d-%02d-%02d-%02d:%02d:%02d" at x 700, painted at size 35 (the painter's
// size 16 is restored afterwards). make_capture_header paints into a process-wide strip;
// make_capture_header_into into the caller's kCaptureHeaderBytes.
const uint8_t* make_capture_header();
void make_capture_header_into(uint8_t* out);
// The storage side's name of the same strip (there is one strip, painted by the above).
inline const uint8_t* draw_screenshot_header() { return make_capture_header(); }

// Where capture finds what other parts own. Each source may be replaced (tests); a null
// function restores the default.
// Copies the waveform frame the screen shows into `frame` (1000 x 424 pixels, rows of 1000);
// false when there is none. Default: the panel's wave plane, read under its mutex (false
// before the panel's output is open). The display frame ring is not read: the acquisition
// draws its next frames into the buffers the display thread has moved past.
using capture_wave_frame_fn = bool (*)(uint32_t* frame);
void set_capture_wave_frame_source(capture_wave_frame_fn fn);
// The model name of the header strip. Default: the product identity's model name ("" before
// the identity is created).
using capture_model_name_fn = std::string (*)();
void set_capture_model_name_source(capture_model_name_fn fn);
