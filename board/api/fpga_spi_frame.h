#pragma once
// Wire format of one FPGA register access: a 4-byte SPI frame, address low and high byte,
// then data low and high byte (0 for a read). The FPGA answers a read in the received
// bytes 2 and 3, high byte first.
#include <array>
#include <cstdint>

using FpgaSpiFrame = std::array<std::uint8_t, 4>;

constexpr FpgaSpiFrame pack_spi_frame(std::uint16_t address, std::uint16_t data) {
    return {static_cast<std::uint8_t>(address & 0xFF), static_cast<std::uint8_t>(address >> 8),
            static_cast<std::uint8_t>(data & 0xFF), static_cast<std::uint8_t>(data >> 8)};
}

constexpr std::uint16_t unpack_read_value(const std::uint8_t rx[4]) {
    return static_cast<std::uint16_t>((rx[2] << 8) | rx[3]);
}

// Size of the next bulk request while `remaining` bytes (a multiple of 16) are wanted: the
// largest request the driver takes, else the lowest set bit, so that every smaller request
// is a power of two.
inline constexpr std::uint32_t kBulkMaxChunk = 0x8000;

constexpr std::uint32_t next_bulk_chunk(std::uint32_t remaining) {
    return remaining > kBulkMaxChunk ? kBulkMaxChunk : (remaining & (~remaining + 1));
}

constexpr std::uint32_t bulk_read_length(int length) {
    return length <= 0 ? 0u : (static_cast<std::uint32_t>(length) + 15u) & ~15u;
}
