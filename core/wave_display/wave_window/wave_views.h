#pragma once
// The window steps that work on images or sample pairs: the waveform image that the display
// engine drew (intensity graded) scaled into a window's layers, the XY cursor markers, the
// cursor crossing points, the safe-operating-area plot with its mask test, and the FFT
// waterfall and labels. The frame composition calls them directly; they run on the
// acquisition thread inside it, under the window's "win_mtx".
//
// What they read from parts built elsewhere comes through the composition's links
// (WaveDisplayHooks.h: the acquisition's image sources, the pass/fail test, the SOA sources,
// the cursors, the FFT channels); an empty member is the answer of an absent part (no image,
// no pass/fail, no cursors, no power analysis).
#include "core/wave_display/wave_window/WaveDisplayHooks.h"
#include "core/wave_display/wave_window/wave_draw.h"

#include <cstdint>
#include <string>
#include <vector>

class WaveWindow;

inline constexpr std::uint32_t kSoaMaskColour = 0x585858;
inline constexpr std::uint32_t kSoaViolationColour = 0xFF0000;
inline constexpr std::uint32_t kMarkerColour = 0xFFFFFF;
inline constexpr int kImageRows = 200;
inline constexpr std::size_t kImageCapacity = 424000;

struct SoaRecord {
    int count = 0;
    int v_channel = 0, i_channel = 0;
    SoaChannelData v, i;
};

// The SOA window's history of acquisitions, newest last.
struct SoaHistory {
    static constexpr std::size_t kMaxRecords = 10;
    std::vector<SoaRecord> records;
};

// The steps, each as the window composition calls it.
bool draw_image(WaveWindow& w);
// Scales the image part of each active layer into the window's private buffer.
void blit_layers(WaveWindow& w, const std::uint32_t* image, int width, int height);
void blit_zoom_image(WaveWindow& w, const std::uint32_t* image, int main_width, int zoom_width);
// Copies the private image (f x e) centred into the screen buffer, moved down by the
// image's row offset; black pixels are transparent.
bool copy_private_image(WaveWindow& w, int f, int e);
int image_row_offset(int e);

bool draw_soa_mask(WaveWindow& w, const SoaSettings& s);
// Appends a record when there is new data, draws the history and reports the test result;
// false when the sources are unusable or their windows differ.
bool draw_soa_trace(WaveWindow& w, const SoaSettings& s, SoaHistory& history);
// Mask and trace of an SOA window, with the history the window keeps.
void draw_soa(WaveWindow& w);

bool draw_xy_markers(WaveWindow& w);
// The FFT channel's intensity history, newest row at the bottom of `upper` and older rows
// above it; false when the channel has no history.
bool draw_fft_waterfall(WaveWindow& w, int id, const WaveRect& upper);
inline constexpr std::uint32_t kFftLabelColour = 0xE6E6E6;
// The frequency texts along the bottom of rect and, when it is taller than 150 pixels, the
// vertical-axis texts along its right edge; false without texts.
bool draw_fft_labels(WaveWindow& w, int id, const WaveRect& rect);
// The labels of the one FFT channel a window shows, in its lower half when the channel's
// waterfall shows.
void draw_fft_labels(WaveWindow& w);
// Only what the label font draws: codes up to 128 and the micro sign.
std::wstring fft_label_text(const std::wstring& text);
void draw_cursor_points(WaveWindow& w);

// Drops the SOA history of a window that goes away.
void forget_soa_history(const WaveWindow* w);
