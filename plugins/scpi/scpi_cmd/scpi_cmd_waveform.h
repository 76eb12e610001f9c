#pragma once
// The ":WAVeform" command group: one instrument-wide set of read settings (source, mode,
// format, points, start, stop) shared by every session, the scaling preamble, the data block
// of what is on screen or of the raw acquisition memory, and the compressed waveform-file
// image of the analog or digital channels.
//
// Sample codes travel as 500 per division centred on 2048 plus the channel's position:
// volts = (code - y reference - y origin) x y increment. A screen value of FLT_MAX is a point
// without data (65535 as a WORD, "----------" as text).
#include <cstddef>
#include <cstdint>

#include "plugins/scpi/parser/scpi_types.h"

class scpi_main_lock;

// Registers the group (once; later calls do nothing) and sets the read settings to their
// start-up values.
void scpi_cmd_waveform_register();

// Read settings of the whole instrument; every access goes through the group's mutex.
struct scpi_waveform_state_t {
    std::uint16_t source = 0; // 0..3 CH1..CH4, 4..7 MATH1..MATH4, 16 digital channels; above 21 reads as 21
    std::int8_t mode = 0;     // 0 NORMal (screen data), 1 RAW (acquisition memory)
    std::int8_t format = 0;   // 0 WORD, 1 DWORD, 2 ASCii
    std::int32_t points = -1; // negative: not set
    std::int32_t lo = 0, hi = 0;
    std::int32_t read_count = 0;
    std::int32_t start = 0;   // negative: not set
    std::int32_t stop = -1;   // 0 or negative: not set
    // The next read's window: the settings cut to the record as it is now. A narrow or empty
    // window (a slow sweep still filling the screen) changes these, never the settings.
    std::int32_t read_start = 0, read_stop = 0, read_points = 0;
    double x_increment = 0;
    std::int32_t x_reference = 0;
    double x_origin = 0;
    double y_increment = 0;
    std::int32_t y_origin = 0;
    std::int32_t y_reference = 0;
};

// A copy of the settings (tests and the AI commands).
scpi_waveform_state_t scpi_waveform_state();
// Back to the start-up values and a zeroed scratch buffer.
void scpi_waveform_reset_state();

// The read engine as the AI commands use it: the first two and the source without
// "mtxMainThread", the data line with it held by the caller.
void scpi_waveform_reset_for_ai();
void scpi_waveform_format_for_source();
int scpi_waveform_get_source();
// The data block of the current settings and CR LF into the session's reply. A record the
// running acquisition is still making is waited for a moment, with main (the caller's hold of
// "mtxMainThread") given back meanwhile; when it does not come, -230 is queued, and -221 when
// the source is off.
void scpi_waveform_write_data_line(scpi_context_t* ctx, scpi_main_lock& main);
// One screen code of source src as the ASCii data writes it: volts "%.9e," or "----------,"
// for a code of 4096 or more; the characters written.
int scpi_waveform_volts_text(int src, float code, char* out, std::size_t size);
// A screen block of `points` codes (points / 2 columns: the lows at pairs[0..c), the highs at
// pairs[c..2c)) in the format (0 WORD, 1 DWORD, 2 ASCii); each column's two codes go out in the
// order that joins up with the next column. False when nothing was written.
bool scpi_waveform_encode_pairs(scpi_context_t* ctx, int src, const float* pairs, int points, int format);

// The words a digital screen read sends for the display columns [first, last) of the display
// record `display` (the columns' lows, the AND of their samples, then their highs, the OR): two
// words per column, the levels at its start and at its end, so that the words follow one another
// at half a column as the preamble says. A line that is both 0 and 1 in a column goes out as a
// change away from the level the column before ended with.
void scpi_waveform_digital_screen_words(const std::uint32_t* display, int first, int last, std::uint32_t* out);
