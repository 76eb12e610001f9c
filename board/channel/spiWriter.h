#pragma once
// A spidev node opened for plain 4-byte writes, around every single register write.
#include <cstdint>
#include <string>

struct spiWriter {
    int fd = -1;
    const char* path = nullptr;  // borrowed

    // Opens the node write-only and sets its 8-bit mode. False (logged) when the node cannot
    // be opened; a mode that cannot be set is reported and the node stays open.
    bool open(const char* node, std::uint8_t mode);
    // One write of the word, most significant byte first; false when it did not go out whole.
    bool write_word(std::uint32_t value);
    void close();
};
