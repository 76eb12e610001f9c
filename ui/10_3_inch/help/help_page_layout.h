#pragma once
// The flow layout of one help page on its panel. A text cursor (x, y) runs through the blocks:
// a text becomes a word-wrapped label whose last letter, read back from the label, tells where
// the next text continues (inline) or whether it starts a new paragraph; tables and pictures on
// a line of their own end the line, other pictures continue at the cursor.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/10_3_inch/help/help_block.h"

class kel_obj;
class kel_img;
class kel_label;

// A text's content without its trailer, the last `cut` bytes; the cut never splits a
// character, and a text no longer than the trailer gives nothing.
std::string help_text_without_tail(const std::string& text, size_t cut);

class help_page_layout {
public:
    static constexpr int kTextTrailer = 6;   // bytes after the text in the help files
    static constexpr int kTextFont = 18;
    static constexpr int kLineSpace = 5;
    static constexpr int kLineStep = 21;     // one text line lower
    static constexpr int kBlockGap = 23;     // tables and lone pictures stand this far below the cursor
    static constexpr int kTableX = 40;
    static constexpr int kTableCell = 25;
    static constexpr int kCharWidth = 18;    // for the room left on the cursor's line

    explicit help_page_layout(kel_obj* panel);

    // Lays out the blocks of the first block's level, in order (later blocks are not shown).
    void run(const std::vector<std::shared_ptr<help_block>>& blocks);
    // One block at the cursor; first_block: it opens the page.
    void place(const help_block& block, bool first_block);

    // The cursor and the flags carried from block to block.
    int32_t x = 0, y = 0;
    bool block_end = false;  // the previous block ended a line (table, lone picture, text rules)
    bool line_break = false; // the last inline text carried "#" after its last double space
    bool second_line = false;// the last inline text ended on its label's second line
    int32_t found_letter = 0;// letter index found by the last backward search
    uint32_t image_count = 0;

    // What was placed, in order.
    std::vector<kel_obj*> placed;
    std::vector<kel_img*> images;

private:
    void place_table(const help_block& b);
    void place_image(const help_block& b);
    void place_text(const help_block& b, bool first_block);
    void plain_text(kel_label* label, const std::string& text);
    void inline_text(kel_label* label, std::string text);
    kel_label* new_label();

    kel_obj* panel_;
    int32_t width_; // the panel's width
};
