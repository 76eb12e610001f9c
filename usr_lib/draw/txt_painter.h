#pragma once
// The text painter: text laid out for a width, aligned in a rectangle and blended glyph by
// glyph into the waveform canvas or a raw pixel buffer, plus a few shapes on the canvas.
// Pixels are 0xAARRGGBB; the painter writes opaque pixels. Every call works on its own
// buffers, so the display and storage threads may paint at the same time.
#include <cstdint>
#include <string>

#include "usr_lib/draw/wave_canvas.h"

struct painter_rect {
    int x1, y1, x2, y2;
};

// Flags of the rectangle painters.
enum : uint32_t {
    PAINT_ALIGN_MASK = 0x3,  // 0 left, 1 or 3 centre, 2 right
    PAINT_VALIGN_MASK = 0xC, // 0 top, 8 bottom, 4 or 12 centre
    PAINT_MARKER = 0x80,     // the start marker before the text
    PAINT_CHAR_WRAP = 0x100, // wrap at characters instead of words
};

inline constexpr int kLayoutMaxChars = 1014;

// Lays text out for max_width into out; the widest line's width, the breaks to *lines.
int TextWidth(uint32_t flags, const wchar_t* text, std::wstring* out, int* lines, int max_width);
int layout_byte_text(uint32_t flags, const char* text, std::string* out, int* lines, int max_width);

painter_rect TxtPainterRect(wave_canvas* canvas, const painter_rect* rect, uint32_t flags, const wchar_t* text,
                            uint32_t colour, uint32_t background);
painter_rect TxtPainterRect_1(uint32_t* buffer, int width, int height, const painter_rect* rect, uint32_t flags,
                              const wchar_t* text, uint32_t colour, uint32_t background);
painter_rect draw_text_rect_inverted(wave_canvas* canvas, const painter_rect* rect, uint32_t flags,
                                     const wchar_t* text, uint32_t colour);
// On the 1024 x 600 screen buffer.
painter_rect draw_screen_text(uint32_t* screen, const painter_rect* rect, uint32_t flags, const wchar_t* text,
                              uint32_t colour);
void TxtPainterRect_byte(wave_canvas* canvas, const painter_rect* rect, uint32_t flags, const std::string& text,
                         uint32_t colour, uint32_t background);
// Unaligned text from a point; returns the end x.
int draw_text_at(wave_canvas* canvas, int x, int y, uint32_t flags, const wchar_t* text, uint32_t colour,
                 uint32_t background);

void DispOneWord(wave_canvas* canvas, int* x, int* y, uint32_t c, uint32_t colour);
void DispOneWord_1(uint32_t* buffer, int stride, int height, int* x, int* y, uint32_t c, uint32_t colour);

void draw_line(wave_canvas* canvas, int x0, int y0, int x1, int y1, uint32_t colour);
void fill_rect(wave_canvas* canvas, int x0, int y0, int x1, int y1, uint32_t colour);
void draw_round_rect(wave_canvas* canvas, int x0, int y0, int x1, int y1, uint32_t colour, int r);
void fill_round_rect(wave_canvas* canvas, int x0, int y0, int x1, int y1, uint32_t colour, int r);
void draw_down_triangle(wave_canvas* canvas, const canvas_window_info& origin, int x, int y, int height, int width,
                        uint32_t colour);
void draw_search_mark(wave_canvas* canvas, const canvas_window_info& origin, int x, uint32_t colour);
uint32_t blend_alpha(uint8_t a, uint32_t fg, uint32_t bg);
