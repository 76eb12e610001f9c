#pragma once
// The drawing of the digital channels into the waveform frame: each channel that is on as a
// trace in its row (high line, low line, a vertical line where it toggles), its name and
// label at the left, and the two parallel buses as rows of value boxes or as a chart.
#include "core/logic_analyzer/Logic_Analyzer_System.h"
#include "usr_lib/draw/wave_canvas.h"

#include <cstdint>
#include <vector>

struct LaRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// Row height for a window height and wave size (0 small, 1 medium, 2 large; else 0).
int la_row_height(int height, int wave_size);
// The trace colour of channel 0..15 from the selection and the buses' clock channels.
std::uint32_t la_channel_colour(Logic_Analyzer_Control& c, int ch);
// The value text of a bus value: 0 binary, 1 decimal, 3 character, else hexadecimal.
void format_bus_value(wchar_t* dst, int size, std::uint32_t value, int format, int bit_width);

// One channel's trace from the display words (AND words then OR words); 1, or 0 when a pixel
// cannot be addressed.
int draw_wave_one_channel(wave_canvas* w, const LaRect& r, const std::uint32_t* words, const DATA_ZOOM_INFO& d,
                          int ch, int n, std::uint32_t colour, int row_height, int position);

// A bus row's band and how it is drawn.
struct LaBand {
    int bus = 0;
    int top = 0, bottom = 0;
    int wave_size = 0;
    bool zoom = false;  // the zoom timebase is on
    std::uint32_t colour = 0;
};
// A bus drawn as a chart of its values over the band: its name at the left, the values scaled
// about their middle into the plot below the band's margin; returns the band's bottom.
int draw_bus_chart(wave_canvas* w, const LaRect& r, const LaBusRecord* recs, const DATA_ZOOM_INFO& main_display,
                   const LaBand& band);
// The font of the channel names and bus names at a wave size (0 small, 1 medium, 2 large).
int la_label_font(int wave_size);
// A channel's name and label at the left of its row (at display position `position`), with the
// line and wedge along the row's bottom, in the painter's current font.
void draw_channel_label(wave_canvas* w, const LaRect& r, int row_height, int position, const wchar_t* name,
                        const wchar_t* label, std::uint32_t colour);
// The label text shown beside a channel's name (empty for a label of more than ten characters).
void la_channel_label_text(Logic_Analyzer_Control& c, int ch, wchar_t* out, int size);

// A channel name's text box: y1 to y2 on the frame.
struct LaLabelBox {
    int ch = 0;
    int y1 = 0, y2 = 0;
};
// The name boxes of the channels that are on, top to bottom, from their display positions
// (given in y1) in rows of height h below top, for a font of that size: a name that would begin
// less than its letters' height (three quarters of the font size) below the name shown above it
// is left out.
std::vector<LaLabelBox> la_label_boxes(std::vector<LaLabelBox> rows, int top, int h, int font);

void draw_la_waves(Logic_Analyzer_System& sys, wave_canvas* w, const LaRect* r, bool zoom);
void draw_la_labels(Logic_Analyzer_System& sys, wave_canvas* w, const LaRect* r);
void draw_la_buses(Logic_Analyzer_System& sys, wave_canvas* w, const LaRect* r);
// The three in the order the waveform window draws them (the buses on the main area only).
void draw_logic_analyzer(wave_canvas* w, const LaRect& r, bool zoom_layer);
