#pragma once
// The simulated acquisition FPGA: a 16-bit register at every address, a write log, an
// interrupt line and the bulk data streams. Modules (read paths, acquisition, scan and image,
// ADC bridge, counters, decoder records) extend it by claiming register ranges and by
// serving streams and FIFO fill counts; the core models only what every module relies on.
//
// Registers: unmodelled ones read back their last write. Claimed ranges call their hooks:
// a write hook after the value is stored, a read hook instead of the stored value.
// Bulk data: the stream is chosen by the high byte of register 170, the FIFO fill count at
// 4914 by its low byte.
// Interrupts: a FIFO at "/dev/ioIrq" below the runtime root; an interrupt writes 3 status
// bytes, and the next is written only once the reader has taken them.
// Pacing: the running program's FPGA steps on a thread of its own, but only when a module
// has something due: a plain tick hook every period, a timed hook when the time it gave
// has come, a queued interrupt every period until the line takes it, and at once after a
// write to a register a module named as one that gives it work (wake_on_write). With
// nothing due, the thread sleeps.
#include "platform/fpga_registers.h"
#include "platform/fpga_transport.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <climits>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace osc::sim {

struct RegWrite {
    std::uint16_t addr;
    std::uint16_t value;
    bool operator==(const RegWrite& o) const { return addr == o.addr && value == o.value; }
};

struct BulkRequestLog {
    std::uint32_t total;
    std::uint32_t chunk;
    bool operator==(const BulkRequestLog& o) const { return total == o.total && chunk == o.chunk; }
};

struct SpiFrameLog {
    std::uint8_t tx[4];
    SpiDir dir;
};

struct SimFpgaConfig {
    std::uint32_t version_bcd = 0x01020304;      // eight BCD digits at 4100 (high), 4098 (low)
    double die_temp_c = 45.0;
    // 5120..5130: when the FPGA image was built, in BCD: year, month, day, hour, minute, second.
    std::uint16_t info[6] = {0x2025, 0x0005, 0x0028, 0x0014, 0x0032, 0x0007};
};

class SimFpga : public FpgaDevicePort {
public:
    using ReadHook = std::function<std::uint16_t(std::uint16_t addr)>;
    using WriteHook = std::function<void(std::uint16_t addr, std::uint16_t value)>;
    // Fills up to n bytes of the stream; returns how many it gave.
    using StreamSource = std::function<std::size_t(std::uint8_t* dst, std::size_t n)>;
    using FifoCount = std::function<std::uint16_t()>;
    using TickHook = std::function<void(SimFpga&)>;
    // A tick hook that says when it next has work: nanoseconds from now (0: at the next
    // period), or kNothingDue while only a register write or a wake() can give it any.
    using TimedTickHook = std::function<std::int64_t(SimFpga&)>;
    static constexpr std::int64_t kNothingDue = INT64_MAX;

    // Register numbers the core models.
    static constexpr std::uint16_t kRegEchoSource = fpga_reg::echo_source;
    static constexpr std::uint16_t kRegEchoSelfTest = fpga_reg::echo_self_test;
    static constexpr std::uint16_t kRegEchoLink = fpga_reg::echo_link;
    static constexpr std::uint16_t kRegStreamSelect = fpga_reg::data_float_sel;
    static constexpr std::uint16_t kRegVersionLow = fpga_reg::fpga_version_low;
    static constexpr std::uint16_t kRegVersionHigh = fpga_reg::fpga_version_high;
    static constexpr std::uint16_t kRegFifoRemain = fpga_reg::ddr_rfifo_remain;
    static constexpr std::uint16_t kRegInfoFirst = fpga_reg::info_first;
    static constexpr std::uint16_t kRegDieTemp = fpga_reg::fpga_tmepratrue;
    static constexpr const char* kIrqPath = "/dev/ioIrq";

    explicit SimFpga(const SimFpgaConfig& cfg = {});
    ~SimFpga() override;
    SimFpga(const SimFpga&) = delete;
    SimFpga& operator=(const SimFpga&) = delete;

    // Becomes the FPGA behind the simulated transport and creates its interrupt FIFO below
    // the current runtime root. False when the FIFO cannot be made.
    bool attach();
    void detach();

    // Register file as the FPGA sees it (hooks apply).
    std::uint16_t read(std::uint16_t addr);
    void write(std::uint16_t addr, std::uint16_t value);
    // The stored value, without hooks (what was last written or set).
    std::uint16_t peek(std::uint16_t addr) const;
    // Sets a stored value without logging it, for modules publishing status words.
    void poke(std::uint16_t addr, std::uint16_t value);

    void claim(std::uint16_t first, std::uint16_t last, ReadHook rd, WriteHook wr);
    void set_stream(std::uint8_t key, StreamSource src);
    void set_fifo_count(std::uint8_t key, FifoCount count);
    void add_tick(TickHook hook);
    void add_timed_tick(TimedTickHook hook);
    // A write to addr makes the pacing step at once.
    void wake_on_write(std::uint16_t addr);
    // Makes the pacing step at once (a module's state changed outside the registers).
    void wake();

    void set_die_temp(double celsius);

    // Logs for tests: the latest kLogCap of each.
    std::vector<RegWrite> write_log() const;
    std::vector<BulkRequestLog> bulk_log() const;
    std::vector<SpiFrameLog> frame_log() const;
    void clear_logs();
    // Whether the logs are kept (on unless told). The running program's FPGA keeps none:
    // nothing reads them there, and every acquisition adds to them.
    void set_logging(bool keep);

    // Interrupt line. raise_irq queues one interrupt; it is written at once when the line is
    // free, otherwise by a later pump once the reader has taken the previous status.
    void raise_irq();
    // Writes a queued interrupt when the line is free; true when one was written.
    bool pump_irq();
    std::uint64_t irqs_pending() const { return irq_queued_.load(); }

    // Stepping: runs every tick hook once, then pumps the interrupt line. Returns how long
    // (ns) until a hook next has work, 0 for a plain hook or a queued interrupt (the next
    // period), kNothingDue when none has.
    std::int64_t step();
    // Real-time pacing for the running program: a thread steps every period_ms.
    void start_pacing(int period_ms);
    void stop_pacing();

    // FpgaDevicePort
    void spi_frame(const std::uint8_t tx[4], std::uint8_t rx[4], SpiDir dir) override;
    int bulk_request(std::uint32_t total, std::uint32_t chunk) override;
    int bulk_fetch(std::uint8_t* mapping, std::size_t capacity) override;

    static std::uint16_t die_temp_code(double celsius);

private:
    struct Claim {
        std::uint16_t first;
        std::uint16_t last;
        ReadHook rd;
        WriteHook wr;
    };
    struct Stream {
        std::uint8_t key;
        StreamSource src;
    };
    struct Fifo {
        std::uint8_t key;
        FifoCount count;
    };

    const Claim* find_claim(std::uint16_t addr) const;
    std::uint16_t core_read(std::uint16_t addr) const;
    bool line_free() const;

    static constexpr std::size_t kLogCap = 200000;

    mutable std::recursive_mutex mtx_;
    std::vector<std::uint16_t> regs_;
    std::vector<Claim> claims_;
    std::vector<Stream> streams_;
    std::vector<Fifo> fifos_;
    std::vector<TimedTickHook> ticks_;
    std::vector<bool> wakes_on_write_;
    std::deque<RegWrite> writes_;
    std::deque<BulkRequestLog> bulks_;
    std::deque<SpiFrameLog> frames_;
    bool logging_ = true;
    std::vector<std::uint8_t> pending_bulk_;
    SimFpgaConfig cfg_;

    int irq_fd_ = -1;
    std::atomic<std::uint64_t> irq_queued_{0};
    std::mutex irq_mtx_;

    std::thread pacer_;
    std::mutex pace_mtx_;
    std::condition_variable pace_cv_;
    bool pacing_ = false;
    bool woken_ = false;
};

// The simulated board's FPGA in the running program. The process entry attaches it and
// starts its pacing before the FPGA link is built; modules find it here to extend it.
SimFpga& sim_fpga();

} // namespace osc::sim
