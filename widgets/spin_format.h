#pragma once
// The display text of a spin box: a value shown in the unit row of its kind that fits it,
// grouped in threes, with the digit under the cursor located in the text.
#include <cstdint>
#include <string>

struct spin_text {
    std::string text;
    int cursor_start = 0; // characters
    int cursor_len = 0;
};

// kind: row group of the unit table; digits: most digits shown; min_bit: lowest digit position
// (the value is rounded to 10^min_bit); edit: the cursor at digit position sel is shown.
// A kind outside the table gives an empty text.
spin_text spin_format(uint8_t kind, uint8_t digits, int8_t min_bit, bool edit, int8_t sel, const char* separator,
                      double x);

// Position of the highest non-zero digit of |x| (0 for 0).
int get_top_digit(double x);
// 10^k, held to 1e-19..1e19.
double pow10_clamped(int k);
// x rounded to the nearest multiple of step, a tie going up.
double round_to_step(double x, double step);
