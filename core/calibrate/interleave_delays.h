#pragma once
// Per-channel delays of the interleaved and non-interleaved sampling modes, kept in
// "/home/ch_delay/ch_delay.txt": four sections ("interweave", "uninterweave",
// "point_interweave", "point_uninterweave"), each followed by "ch<n>:<value>" lines.
#include <cstdint>

struct InterleaveDelays {
    std::uint8_t bytes[16];  // four groups of four channels, in file order
};

enum InterleaveGroup { kInterweave = 0, kUninterweave = 1, kPointInterweave = 2, kPointUninterweave = 3 };

inline constexpr const char* kDelayDir = "/home/ch_delay/";
inline constexpr const char* kDelayFile = "/home/ch_delay/ch_delay.txt";

// Reads the file into the table; lines before any header belong to "point_interweave".
void read_interleave_delays(InterleaveDelays* table);
void write_interleave_delays(const InterleaveDelays* table);

// The process table, read from the file once: when the process PhyParamCal is made (at
// start-up), or on an earlier first use.
InterleaveDelays* get_interleave_delays();
int get_interleave_delay(int group, int ch);
void set_interleave_delay(int group, int ch, int value);
