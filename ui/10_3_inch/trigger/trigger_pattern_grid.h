#pragma once
// The source grid of the pattern and duration views: 24 buttons in rows of 8 (CH1-CH4, four
// hidden places, D0-D15), each captioned with its source's symbol, and the source names above
// them. Button b stands for source b below 8 and b - 4 from 8 on.
#include <array>
#include <cstdint>

class kel_obj;
class kel_one_check_btns;
class kel_label;

constexpr int kPatternButtons = 24;
constexpr int kPatternSources = 20;
using trigger_pattern = std::array<unsigned char, kPatternSources>;

struct trigger_pattern_grid {
    kel_one_check_btns* buttons = nullptr;
    std::array<kel_label*, kPatternSources> labels{};

    static int button_of(int source) { return source < 4 ? source : source + 4; }
    static int source_of(int button) { return button < 8 ? button : button - 4; }

    // The buttons at (x, y) with their labels above; every button shows "X".
    void build(kel_obj* parent, int16_t x, int16_t y);
    // Shows or hides D0-D15 with their labels.
    void show_digital(bool on);
    // Captions source s with the text of symbol v; a value past the symbols leaves it.
    void show_symbol(int source, unsigned char v);
    // The pattern the captions spell (H 0, L 1, X 2, R 3, F 4; another first letter gives 0).
    trigger_pattern read() const;
    const char* caption(int button) const;
};

// The letter of a symbol, null past the symbols; and a caption's symbol, -1 for none.
const char* pattern_symbol_text(unsigned char v);
int pattern_symbol_of(const char* text);
