#pragma once
// MD5 digest (RFC 1321). The system uses the digest only as 16 raw bytes: EEPROM layout
// signature, data-block checksums of stored waveforms and setups, headers of packed files.
#include <cstddef>
#include <cstdint>

namespace osc {

struct Md5Context {
    std::uint32_t A, B, C, D;
    std::uint32_t count[2]; // bytes processed: low word, high word
    std::uint32_t buffered; // bytes waiting in buffer, 0..128
    std::uint8_t buffer[128];
};

void md5_init(Md5Context* ctx);
// Accepts any length and any alignment; feeding in pieces gives the same digest as one call.
void md5_update(Md5Context* ctx, const void* data, std::size_t length);
// Pads, processes the last block(s) and writes the 16-byte digest; returns out.
std::uint8_t* md5_final(Md5Context* ctx, std::uint8_t* out);
// The running state as 16 bytes, without finishing; returns out.
std::uint8_t* md5_read(const Md5Context* ctx, std::uint8_t* out);
// One-shot digest of a block; returns out.
std::uint8_t* md5_digest(const void* data, std::size_t length, std::uint8_t* out);

} // namespace osc
