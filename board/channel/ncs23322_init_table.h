#pragma once
// The clock chip's start-up register sequence: 21 blocks of writes, each followed by a pause.
#include <cstdint>

struct Ncs23322Write {
    std::uint16_t address;  // page in the high byte
    std::uint8_t value;
};

struct Ncs23322Block {
    std::uint16_t first;  // index of the block's first write
    std::uint16_t count;
    std::uint16_t pause_ms;
};

inline constexpr int kNcs23322WriteCount = 653;
inline constexpr int kNcs23322BlockCount = 21;

extern const Ncs23322Write ncs23322_init_writes[kNcs23322WriteCount];
extern const Ncs23322Block ncs23322_init_table[kNcs23322BlockCount];
