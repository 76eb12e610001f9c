#pragma once
// The FPGA's three device paths as the link sees them: the register SPI device, the bulk
// data device with its shared mapping, and the interrupt line. The link keeps its own logic
// (frames, chunking, interrupt counting) and reaches the devices only through this seam; the
// real board backend talks to spidev, "/dev/fe" and "/dev/ioIrq", the simulated one serves
// the same calls from the simulated FPGA attached with set_sim_fpga_port().
#include <cstddef>
#include <cstdint>
#include <string>

namespace osc {

// Direction of a register frame. The 4-byte frame itself carries none: on the wire the FPGA
// tells them apart by its own means, so the direction travels beside the frame.
enum class SpiDir : std::uint8_t { read, write };

enum class SpiSetting : std::uint8_t { mode, bits_per_word, max_speed_hz };

// Record handed to the bulk driver's two requests (64 bytes; only these fields are set).
struct BulkReader {
    std::int32_t fd = -1;
    std::uint8_t reserved0[12] = {};
    std::uint32_t total = 0;    // bytes still wanted by the whole read
    std::uint32_t chunk = 0;    // bytes asked for in this request
    std::uint8_t reserved1[4] = {};
    std::uint32_t request = 0;  // always 1
    std::uint8_t reserved2[24] = {};
    const std::uint8_t* mapping = nullptr;  // the 1 MiB read-only shared mapping
};
static_assert(offsetof(BulkReader, total) == 16 && offsetof(BulkReader, chunk) == 20 &&
                  offsetof(BulkReader, request) == 28,
              "bulk record layout");
static_assert(sizeof(void*) != 8 || (offsetof(BulkReader, mapping) == 56 && sizeof(BulkReader) == 64),
              "bulk record layout");

// Requests of the bulk driver.
inline constexpr unsigned long kBulkAskChunk = 0xc0044508UL;
inline constexpr unsigned long kBulkBytesReady = 0xc0044505UL;
inline constexpr std::size_t kBulkMappingSize = 0x100000;

class FpgaTransport {
public:
    virtual ~FpgaTransport() = default;

    // Register SPI device (path as the instrument names it). Handle >= 0, or -1.
    virtual int spi_open(const std::string& path) = 0;
    // Writes (write true) or reads back one device setting; < 0 on failure.
    virtual int spi_setting(int h, SpiSetting s, bool write, std::uint32_t* value) = 0;
    // One 4-byte full-duplex transfer; the ioctl's result (> 0 on success).
    virtual int spi_transfer(int h, const std::uint8_t tx[4], std::uint8_t rx[4], SpiDir dir) = 0;

    // Bulk data device.
    virtual int bulk_open(const std::string& path) = 0;
    // Maps the shared buffer read-only; null on failure.
    virtual const std::uint8_t* bulk_map(int h, std::size_t length) = 0;
    virtual void bulk_unmap(const std::uint8_t* mapping, std::size_t length) = 0;
    virtual int bulk_request(int h, unsigned long request, BulkReader* record) = 0;
    virtual void bulk_close(int h) = 0;

    // Interrupt device: a real descriptor in both backends, so that SIGIO reaches the
    // process. A read answers at once: the status bytes, or nothing when none is waiting.
    virtual int irq_open(const std::string& path) = 0;
};

// The backend of the board this program was built for. Tests may install another.
FpgaTransport& fpga_transport();
void set_fpga_transport(FpgaTransport* t);  // nullptr: the board's own backend

// What the simulated board serves behind the transport (the simulated FPGA implements it).
class FpgaDevicePort {
public:
    virtual ~FpgaDevicePort() = default;
    // One register frame; rx receives the FPGA's answer.
    virtual void spi_frame(const std::uint8_t tx[4], std::uint8_t rx[4], SpiDir dir) = 0;
    // Asks for chunk bytes of the stream; 0 on success, < 0 when refused.
    virtual int bulk_request(std::uint32_t total, std::uint32_t chunk) = 0;
    // Copies the bytes of the last request to the start of the mapping; their count.
    virtual int bulk_fetch(std::uint8_t* mapping, std::size_t capacity) = 0;
};

// Attaches the simulated FPGA (nullptr detaches it). With none attached the simulated
// devices are missing: opens fail and transfers fail as on a board without the FPGA.
void set_sim_fpga_port(FpgaDevicePort* port);
FpgaDevicePort* sim_fpga_port();

} // namespace osc
