#pragma once
// The window steps that work on images or sample pairs: the waveform image that the display
// engine drew (intensity graded) scaled into a window's layers, the XY cursor markers, the
// cursor crossing points, and the safe-operating-area plot with its mask test. They run on
// the acquisition thread inside the frame composition, under the window's "win_mtx".
//
// What they read from parts built elsewhere comes through WaveViewSources; an empty member
// is the answer of an absent part (no image, no pass/fail, no cursors, no power analysis).
#include "core/wave_display/wave_window/wave_draw.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class WaveWindow;

inline constexpr std::uint32_t kSoaMaskColour = 0x585858;
inline constexpr std::uint32_t kSoaViolationColour = 0xFF0000;
inline constexpr std::uint32_t kMarkerColour = 0xFFFFFF;
inline constexpr int kImageRows = 200;
inline constexpr std::size_t kImageCapacity = 424000;

struct SoaPoint {
    double volts, amps;
};

// The plot's ranges and mask, from the power analysis control.
struct SoaSettings {
    int voltage_channel = 0, current_channel = 1;
    double x_min = 0, x_max = 1, y_min = 0, y_max = 1;  // volts, amperes
    int mask_mode = 0;                                  // 0 limits, 1 polygon
    double v_max = 0, i_max = 0, p_max = 0;
    std::vector<SoaPoint> polygon;
};

// One channel's sample window with its conversion to volts (or amperes).
struct SoaChannelData {
    std::vector<float> samples;
    float scale = 0;  // units per code: volts per division / 500
    float zero = 2048;  // code of 0: recorded position + 2048
};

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

struct WaveViewSources {
    // The current channel's display ratio of its main (false) or zoom (true) data.
    std::function<double(bool zoom)> display_ratio;
    // The display engine's image as rows of `width` words: 200 rows, or the XY image 200 x 200.
    std::function<bool(std::uint32_t* out, std::size_t capacity, int width, bool xy, bool pass_fail)> build_image;
    // Main image (main_width x 100) followed by the zoom image (zoom_width x 100).
    std::function<bool(std::uint32_t* out, std::size_t capacity, int main_width, int zoom_width, bool pass_fail)>
        build_zoom_image;
    // Pass/fail on with an open channel as its source.
    std::function<bool()> pass_fail_on_open_source;
    std::function<bool()> has_new_data;
    std::function<bool(int id)> channel_open;
    std::function<std::uint32_t(int id)> channel_colour;

    // Power analysis.
    std::function<bool(SoaSettings* out)> soa_settings;
    std::function<bool(int ch, SoaChannelData* out)> soa_channel;
    std::function<void(bool pass)> soa_report;
    std::function<bool()> soa_report_requested;

    // XY mode and cursors: the XY channels, the record index of cursor A (0) and B (1), a
    // channel's sample at a record index corrected to its present position (false without).
    std::function<bool(int* x_channel, int* y_channel)> xy_sources;
    std::function<int(int cursor)> cursor_index;
    std::function<bool(int ch, int index, float* code)> sample_at;
    std::function<int(int ch)> channel_position;
    // Cursor crossing points: shown with type 0, the mask of cursor sources, and a crossing
    // of a cursor with a source as a screen column and code. The crossing is asked while the
    // window is drawn (the window list and the window held): it reads the window given.
    std::function<bool()> cursor_points_shown;
    std::function<std::uint32_t()> cursor_source_mask;
    std::function<bool(const WaveWindow& w, int cursor, int id, int* column, float* code)> cursor_crossing;

    // FFT waterfall: the newest history row and the waterfall mode (1 keeps a circular
    // history of 212 rows) of an FFT channel, whether the acquisition runs, the history depth
    // to keep, a history row (1000 intensity bytes, null past the history) and the palette.
    std::function<int(int id)> fft_newest_row;
    std::function<int(int id)> fft_waterfall_mode;
    std::function<bool()> acquisition_running;
    std::function<void(int id, int depth)> set_fft_history_depth;
    std::function<const std::uint8_t*(int id, int row)> fft_row;
    std::function<const std::uint32_t*(int id)> fft_palette;
    // FFT labels: the start, centre and end frequency texts, and the vertical-axis texts
    // from the top (at most eight are drawn).
    std::function<bool(int id, std::wstring out[3])> fft_frequency_labels;
    std::function<std::vector<std::wstring>(int id)> fft_axis_labels;
};

WaveViewSources& wave_view_sources();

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
// Only what the label font draws: codes up to 128 and the micro sign.
std::wstring fft_label_text(const std::wstring& text);
void draw_cursor_points(WaveWindow& w);

// Fills the composition's image, XY, SOA and cursor-point hooks with these steps.
void install_wave_view_steps();
// Drops the SOA history of a window that goes away.
void forget_soa_history(const WaveWindow* w);
