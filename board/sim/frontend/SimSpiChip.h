#pragma once
// Base of the simulated front-end chips: one spidev node each. It keeps a log of the
// messages the node received (the latest kLogLimit / 2 at least, once that many came), can be made to fail like an unreachable chip, and hands each
// message to the chip's decoder under the chip's lock.
#include "platform/spi_device_transport.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace osc::sim {

struct SpiChipMessage {
    std::vector<std::uint8_t> tx;
    std::uint32_t speed_hz = 0;       // as the request asked (0: the node's own)
    std::uint32_t node_speed_hz = 0;  // the node's maximum speed at that time
    std::uint32_t mode = 0;
    bool plain_write = false;  // write(2) rather than a transfer request
};

// Appends v to a log that a running program may feed for good: once it holds limit
// entries, the older half goes, so the latest limit / 2 at least stay in order.
template <class T>
void append_bounded(std::vector<T>& log, T v, std::size_t limit) {
    if (log.size() >= limit)
        log.erase(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(log.size() - limit / 2));
    log.push_back(std::move(v));
}

class SimSpiChip : public SpiChipPort {
public:
    static constexpr std::size_t kLogLimit = 1 << 16;  // messages

    explicit SimSpiChip(std::string path);
    ~SimSpiChip() override;
    SimSpiChip(const SimSpiChip&) = delete;
    SimSpiChip& operator=(const SimSpiChip&) = delete;

    const std::string& path() const { return path_; }
    void attach();
    void detach();

    std::vector<SpiChipMessage> log() const;
    void clear_log();
    // While set, every message fails (-1) and reaches neither the log nor the chip.
    void set_failing(bool failing);
    // Whether messages are kept for log(), and what a chip decodes for its own logs (on unless
    // told). The running program's chips keep none: nothing reads them there, and a client
    // repeating a command would grow them.
    void set_logging(bool keep);
    bool logging() const;

    int spi_transfer(const SpiMessage& m, std::uint32_t mode, std::uint32_t node_speed_hz) override;
    long spi_write(const std::uint8_t* data, std::size_t len, std::uint32_t mode) override;

protected:
    // Decodes one message (called with mtx_ held); rx, when not null, takes the answer.
    virtual void receive(const std::uint8_t* tx, std::size_t len, std::uint8_t* rx) = 0;
    // Frees the chip's own logs when logging goes off (called with mtx_ held).
    virtual void drop_logs() {}

    mutable std::mutex mtx_;

private:
    std::string path_;
    std::vector<SpiChipMessage> log_;
    bool failing_ = false;
    std::atomic<bool> logging_{true};
};

} // namespace osc::sim
