#include "platform/spi_device_transport_sim.h"

#include <cerrno>

namespace osc {

int SpiDeviceTransportSim::open(const std::string& path, bool) {
    if (!sim_spi_chip(path)) {
        errno = ENOENT;
        return -1;
    }
    std::lock_guard<std::mutex> lk(mtx_);
    int h = next_handle_++;
    nodes_[h].path = path;
    return h;
}

void SpiDeviceTransportSim::close(int h) {
    std::lock_guard<std::mutex> lk(mtx_);
    nodes_.erase(h);
}

bool SpiDeviceTransportSim::node(int h, Node* out) {
    std::lock_guard<std::mutex> lk(mtx_);
    auto it = nodes_.find(h);
    if (it == nodes_.end())
        return false;
    *out = it->second;
    return true;
}

int SpiDeviceTransportSim::setting(int h, SpiDevSetting s, bool write, std::uint32_t* value) {
    Node n;
    if (!value || !node(h, &n)) {
        errno = EBADF;
        return -1;
    }
    SpiChipPort* chip = sim_spi_chip(n.path);
    std::lock_guard<std::mutex> lk(mtx_);
    Node& slot = nodes_[h];
    switch (s) {
    case SpiDevSetting::mode:
    case SpiDevSetting::mode32: {
        std::uint32_t mask = s == SpiDevSetting::mode ? 0xFFu : 0xFFFFFFFFu;
        if (write)
            slot.mode = chip ? chip->mode_readback(*value & mask) : (*value & mask);
        else
            *value = slot.mode & mask;
        return 0;
    }
    case SpiDevSetting::bits_per_word:
        if (write)
            slot.bits = *value & 0xFF;
        else
            *value = slot.bits;
        return 0;
    case SpiDevSetting::max_speed_hz:
        if (write)
            slot.speed_hz = *value;
        else
            *value = slot.speed_hz;
        return 0;
    }
    return -1;
}

int SpiDeviceTransportSim::transfer(int h, const SpiMessage& m) {
    Node n;
    if (!node(h, &n)) {
        errno = EBADF;
        return -1;
    }
    SpiChipPort* chip = sim_spi_chip(n.path);
    if (!chip) {
        errno = ENODEV;
        return -1;
    }
    return chip->spi_transfer(m, n.mode, n.speed_hz);
}

long SpiDeviceTransportSim::write(int h, const std::uint8_t* data, std::size_t len) {
    Node n;
    if (!node(h, &n)) {
        errno = EBADF;
        return -1;
    }
    SpiChipPort* chip = sim_spi_chip(n.path);
    if (!chip) {
        errno = ENODEV;
        return -1;
    }
    return chip->spi_write(data, len, n.mode);
}

} // namespace osc
