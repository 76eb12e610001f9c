// The digital channels' screen in a waveform read: two words a column, the levels of all the
// lines at the column's start and at its end.
#include "core/logic_analyzer/Logic_Analyzer_System.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_waveform.h"

#include <cstdint>

void scpi_waveform_digital_screen_words(const std::uint32_t* display, int first, int last, std::uint32_t* out) {
    const std::uint32_t* lows = display;
    const std::uint32_t* highs = display + LA_COLUMNS;
    // The levels before the first column: those it ends with, turned, so that a line changing
    // inside it goes out as the change its end shows.
    std::uint32_t before = first < last ? ~highs[first] : 0;
    for (int c = first; c < last; ++c) {
        const std::uint32_t low = lows[c], high = highs[c];
        const std::uint32_t moving = high & ~low;  // lines that were both 0 and 1 in the column
        const std::uint32_t start = low | (before & moving);
        const std::uint32_t end = low | (~before & moving);
        out[2 * (c - first)] = start;
        out[2 * (c - first) + 1] = end;
        before = end;
    }
}
