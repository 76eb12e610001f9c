#pragma once
// The texts the text painter drew into the waveform area, for the layout report: with
// OSC_LAYOUT_REPORT set, each text painted during a composition of the waveform area is
// recorded with the box its glyphs were asked for, the window it was painted in and how many of
// its glyph pixels the window took; when the composition is done, how many of those pixels still
// hold what the glyph wrote (what was drawn after it in the same frame left of it). The report lists
// the texts of the last composed frame. Without the variable every call returns at once.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct painted_text_record {
    // Canvas coordinates: the box of every glyph pixel asked for (clipped or not), and the
    // window the painter kept it to.
    int x1 = 0, y1 = 0, x2 = -1, y2 = -1;
    int wx1 = 0, wy1 = 0, wx2 = -1, wy2 = -1;
    std::uint32_t colour = 0;
    std::string text;  // UTF-8
    int glyph = 0;     // glyph pixels asked for (half covered or more)
    int kept = 0;      // of those written, the ones that still held what the glyph wrote when the frame was done
    // The pixels written and what was written there.
    std::vector<std::pair<std::uint32_t*, std::uint32_t>> written;
};

bool painted_text_log_on();
// The composition of the waveform area begins: the texts recorded from now on make its frame.
void painted_texts_frame_begin();
// A text painted; ignored while the log is off.
void painted_text_add(painted_text_record&& r);
// The frame is composed in [base, base + pixels): each text's written pixels are judged there
// and the frame's texts become the shown ones.
void painted_texts_frame_composed(const std::uint32_t* base, std::size_t pixels);
// The shown frame's texts, one "painted\t<x1>,<y1>,<x2>,<y2>\t<window box>\t#rrggbb\t<glyph
// pixels>\t<written>\t<kept>\t<text>" line each.
std::string painted_texts_report();
