#include "board/sim/frontend/SimSpiChip.h"

#include <cstring>

namespace osc::sim {

SimSpiChip::SimSpiChip(std::string path) : path_(std::move(path)) {}

SimSpiChip::~SimSpiChip() {
    if (sim_spi_chip(path_) == this)
        set_sim_spi_chip(path_, nullptr);
}

void SimSpiChip::attach() { set_sim_spi_chip(path_, this); }

void SimSpiChip::detach() {
    if (sim_spi_chip(path_) == this)
        set_sim_spi_chip(path_, nullptr);
}

std::vector<SpiChipMessage> SimSpiChip::log() const {
    std::lock_guard<std::mutex> lk(mtx_);
    return log_;
}

void SimSpiChip::clear_log() {
    std::lock_guard<std::mutex> lk(mtx_);
    log_.clear();
}

void SimSpiChip::set_failing(bool failing) {
    std::lock_guard<std::mutex> lk(mtx_);
    failing_ = failing;
}

void SimSpiChip::set_logging(bool keep) {
    std::lock_guard<std::mutex> lk(mtx_);
    logging_ = keep;
    if (!keep) {
        std::vector<SpiChipMessage>().swap(log_);
        drop_logs();
    }
}

bool SimSpiChip::logging() const {
    return logging_;
}

int SimSpiChip::spi_transfer(const SpiMessage& m, std::uint32_t mode, std::uint32_t node_speed_hz) {
    std::lock_guard<std::mutex> lk(mtx_);
    if (failing_ || !m.tx)
        return -1;
    if (logging_) {
        SpiChipMessage rec;
        rec.tx.assign(m.tx, m.tx + m.len);
        rec.speed_hz = m.speed_hz;
        rec.node_speed_hz = node_speed_hz;
        rec.mode = mode;
        append_bounded(log_, std::move(rec), kLogLimit);
    }
    if (m.rx)
        std::memset(m.rx, 0, m.len);
    receive(m.tx, m.len, m.rx);
    return static_cast<int>(m.len);
}

long SimSpiChip::spi_write(const std::uint8_t* data, std::size_t len, std::uint32_t mode) {
    std::lock_guard<std::mutex> lk(mtx_);
    if (failing_ || !data)
        return -1;
    if (logging_) {
        SpiChipMessage rec;
        rec.tx.assign(data, data + len);
        rec.mode = mode;
        rec.plain_write = true;
        append_bounded(log_, std::move(rec), kLogLimit);
    }
    receive(data, len, nullptr);
    return static_cast<long>(len);
}

} // namespace osc::sim
