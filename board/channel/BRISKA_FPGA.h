#pragma once
// The board's FPGA link: registers over the register SPI device, bulk data through the
// bulk driver's shared mapping, the interrupt as SIGIO from the interrupt device. All of it
// goes through the FPGA transport seam.
#include "board/api/FPGA_Ctrl.h"
#include "platform/fpga_transport.h"
#include "platform/wake_signal.h"

#include <atomic>
#include <cstdint>
#include <mutex>

class BRISKA_FPGA : public FPGA_Ctrl {
public:
    static constexpr const char* kSpiDevice = "/dev/spidev0.8";
    static constexpr const char* kBulkDevice = "/dev/fe";
    static constexpr const char* kIrqDevice = "/dev/ioIrq";
    static constexpr const char* kDriverDir = "/run/media/mmcblk0p7/oscillograph/driver/";
    static constexpr const char* kBulkModule = "fpga_emmc.ko";
    static constexpr std::uint32_t kSpiMode = 3;
    static constexpr std::uint32_t kSpiBits = 8;
    static constexpr std::uint32_t kSpiSpeedHz = 10000000;

    // Reloads the bulk driver, opens the devices, registers itself and arms the interrupt.
    explicit BRISKA_FPGA(osc::FpgaTransport& transport = osc::fpga_transport());
    ~BRISKA_FPGA() override;
    BRISKA_FPGA(const BRISKA_FPGA&) = delete;
    BRISKA_FPGA& operator=(const BRISKA_FPGA&) = delete;

    void irq_init() override;
    bool wait_irq(int timeout_ms, bool verbose) override;
    int command_read(std::uint16_t address, void* buffer, std::uint32_t size) override;
    int command_write(std::uint16_t address, const void* buffer, std::uint32_t size) override;
    int data_read(int source, void* destination, int length) override;
    std::uint8_t read8(std::uint16_t address) override;
    std::uint16_t read16(std::uint16_t address) override;
    std::int16_t read16s(std::uint16_t address) override;
    std::uint32_t read32(std::uint16_t address) override;
    std::uint16_t read16u(std::uint16_t address) override;
    std::uint32_t read32_pair(std::uint16_t low_address, std::uint16_t high_address) override;
    int write16(std::uint16_t address, std::uint16_t value) override;
    int write32(std::uint16_t low_address, std::uint16_t high_address, std::uint32_t value) override;
    int write48(std::uint16_t address0, std::uint16_t address1, std::uint16_t address2,
                std::uint64_t value) override;
    int write64(std::uint16_t address0, std::uint16_t address1, std::uint16_t address2,
                std::uint16_t address3, std::uint64_t value) override;
    int read_buf(std::uint32_t address, void* buffer, std::uint32_t size) override;
    int write_buf(std::uint32_t address, const void* buffer, std::uint32_t size) override;
    void mark_irq() override;
    int read_irq_status(bool* flag_a, bool* flag_b, bool* flag_c) override;

    void spi_init();

private:
    // One request to the driver; bytes copied (at most total), or negative.
    int read_bytes(std::uint8_t* destination, std::uint32_t total, std::uint32_t chunk);
    // Reads one register; false when the transfer failed (value then 0).
    bool read_reg(std::uint16_t address, std::uint16_t* value);
    bool write_reg(std::uint16_t address, std::uint16_t value);

    osc::FpgaTransport& transport_;
    std::recursive_mutex mtx_ctrl;
    int irq_fd = -1;
    std::atomic<std::int64_t> last_irq_us{0};
    std::atomic<std::int64_t> consumed_irq_us{0};
    // What wait_irq sleeps on between its looks; mark_irq wakes it.
    osc::WakeSignal irq_wake_;
    osc::BulkReader bulk_;
    int spi_fd = -1;
};

// The one link of the program, built on first use.
BRISKA_FPGA* get_briska_fpga();
