#pragma once
// The sampling clock chip on "/dev/spidev0.7". Every register access is a page selection
// followed by the register's address and one data message, each message 2 bytes with chip
// select released in between. GPIO 6 is the chip's reset line.
#include <cstdint>
#include <vector>

class NCS23322_Ctrl {
public:
    static constexpr const char* kDevice = "/dev/spidev0.7";
    static constexpr int kResetGpio = 6;

    // Opens and sets up the node (mode 0, 8 bits, 1 MHz) and claims the reset line. A node
    // that is missing or cannot be set up is reported; the driver goes on and every later
    // message fails and is logged.
    NCS23322_Ctrl();
    ~NCS23322_Ctrl();
    NCS23322_Ctrl(const NCS23322_Ctrl&) = delete;
    NCS23322_Ctrl& operator=(const NCS23322_Ctrl&) = delete;

    // Reset pulse, the start-up register table with its pauses, identification read.
    void init();
    // Page select and one write; false when any of the four messages failed.
    bool write_reg(std::uint16_t address, std::uint8_t value);
    std::uint8_t read_reg(std::uint8_t page, std::uint8_t reg);

    // Diagnostics (no start-up path uses them).
    std::uint16_t read_reg16(std::uint8_t page, std::uint8_t reg);
    std::uint32_t read_reg32(std::uint8_t page, std::uint8_t reg);
    // Reads count registers from reg on with address increment.
    std::vector<std::uint8_t> read_block(std::uint8_t page, std::uint8_t reg, int count);
    // Up to 14 data bytes into consecutive registers in one message; false when refused or failed.
    bool write_burst(std::uint8_t reg, const std::uint8_t* data, int count);

    int get_fd() const { return fd; }

private:
    // One 2-byte message; false (logged with what) when the request did not go out.
    bool message(std::uint8_t cmd, std::uint8_t data, std::uint8_t* answer, const char* what);
    bool select_page(std::uint8_t page);

    int fd = -1;
};

// Programs the clock chip and, with the FPGA run switch on, loads the FPGA image. Runs once
// during core initialisation; never fails towards its caller.
void pll_init();
