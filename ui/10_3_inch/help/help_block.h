#pragma once
// One content block of a help page: a text, a table or a picture, as the help file holds it.
#include <cstdint>
#include <string>
#include <vector>

struct help_block {
    enum : uint32_t { kText = 0, kImage = 1, kTable = 4 };

    uint32_t type = kText;
    // Text: 1 "stage_text_first", 0 "stage_text_second", 2 "stage_text_third"; table and
    // picture: 0 or 1 from their level values. A page shows its blocks of the first block's level.
    uint32_t level = 0;
    uint32_t align = 0;  // picture: 0 left, 1 middle, 2 right, 3 anything else
    int32_t newline = 0; // picture: non-zero puts it on a line of its own
    int32_t offset = 0;  // picture: horizontal offset in pixels
    int rows = 0;        // table: rows read
    int cols = 0;        // table: columns read per row (1 to 3)
    // Text: the element's text as read; picture: its path; table: the cells row by row.
    std::vector<std::string> strings;
};
