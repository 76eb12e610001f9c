#include "board/sim/mcu_bootloader/RomBootloaderProtocol.h"

#include <algorithm>
#include <iterator>

namespace osc::sim {
namespace {

constexpr std::uint8_t kAck = 0x79;
constexpr std::uint8_t kNack = 0x1F;
constexpr std::uint8_t kSync = 0x7F;

enum : std::uint8_t {
    kGet = 0x00,
    kGetVersion = 0x01,
    kGetId = 0x02,
    kReadMemory = 0x11,
    kWriteMemory = 0x31,
    kErase = 0x43,
    kExtendedErase = 0x44,
};

std::uint8_t xor_of(const std::vector<std::uint8_t>& v, size_t from, size_t to) {
    std::uint8_t x = 0;
    for (size_t i = from; i < to; ++i)
        x ^= v[i];
    return x;
}

} // namespace

RomBootloaderProtocol::RomBootloaderProtocol(Config cfg)
    : cfg_(cfg), extended_erase_(cfg.extended_erase), flash_(cfg_.flash_size, 0xFF) {}

void RomBootloaderProtocol::set_extended_erase(bool on) {
    extended_erase_ = on;
}

std::vector<std::uint8_t> RomBootloaderProtocol::commands() const {
    return {kGet, kGetVersion, kGetId, kReadMemory, kWriteMemory, extended_erase_ ? kExtendedErase : kErase};
}

void RomBootloaderProtocol::reset() {
    state_ = State::unsynced;
    buf_.clear();
}

void RomBootloaderProtocol::set_refused_block(int block, int times) {
    std::lock_guard<std::mutex> g(mtx_);
    refused_block_ = block;
    refused_times_ = times;
    refusals_ = 0;
}

std::vector<std::uint8_t> RomBootloaderProtocol::flash() const {
    std::lock_guard<std::mutex> g(mtx_);
    return flash_;
}

void RomBootloaderProtocol::set_flash(const std::vector<std::uint8_t>& content) {
    std::lock_guard<std::mutex> g(mtx_);
    std::fill(flash_.begin(), flash_.end(), 0xFF);
    std::copy_n(content.begin(), std::min(content.size(), flash_.size()), flash_.begin());
}

std::vector<RomBootloaderProtocol::WrittenBlock> RomBootloaderProtocol::written_blocks() const {
    std::lock_guard<std::mutex> g(mtx_);
    return written_;
}

size_t RomBootloaderProtocol::written_count() const {
    std::lock_guard<std::mutex> g(mtx_);
    return written_.size();
}

int RomBootloaderProtocol::global_erases() const {
    std::lock_guard<std::mutex> g(mtx_);
    return global_erases_;
}

bool RomBootloaderProtocol::range_ok(std::uint32_t addr, std::uint32_t len) const {
    std::uint64_t end = static_cast<std::uint64_t>(addr) + len;
    return addr >= cfg_.flash_base && end <= static_cast<std::uint64_t>(cfg_.flash_base) + cfg_.flash_size;
}

void RomBootloaderProtocol::on_byte(std::uint8_t b, std::vector<std::uint8_t>& out) {
    switch (state_) {
    case State::unsynced:
        if (b == kSync) {
            out.push_back(kAck);
            state_ = State::command;
        }
        return;
    case State::command:
        // A host that starts over sends the synchronisation byte again.
        if (b == kSync) {
            out.push_back(kAck);
            return;
        }
        cmd_ = b;
        state_ = State::complement;
        return;
    case State::complement:
        if (b != static_cast<std::uint8_t>(cmd_ ^ 0xFF)) {
            out.push_back(kNack);
            state_ = State::command;
            return;
        }
        on_command(cmd_, out);
        return;
    case State::address:
        buf_.push_back(b);
        if (buf_.size() == 5)
            on_address_complete(out);
        return;
    case State::read_length:
        buf_.push_back(b);
        if (buf_.size() == 2) {
            unsigned n = buf_[0];
            state_ = State::command;
            if (buf_[1] != static_cast<std::uint8_t>(n ^ 0xFF) || !range_ok(addr_, n + 1)) {
                out.push_back(kNack);
                return;
            }
            out.push_back(kAck);
            std::lock_guard<std::mutex> g(mtx_);
            auto from = flash_.begin() + (addr_ - cfg_.flash_base);
            out.insert(out.end(), from, from + n + 1);
        }
        return;
    case State::write_count:
        buf_.assign(1, b);
        count_ = b + 1u;
        state_ = State::write_data;
        return;
    case State::write_data:
        buf_.push_back(b);
        if (buf_.size() == count_ + 1)
            state_ = State::write_checksum;
        return;
    case State::write_checksum: {
        state_ = State::command;
        bool ok = b == xor_of(buf_, 0, buf_.size()) && range_ok(addr_, count_);
        if (ok) {
            std::lock_guard<std::mutex> g(mtx_);
            bool refused_block = refused_block_ >= 0 &&
                                 addr_ == cfg_.flash_base + 256u * static_cast<std::uint32_t>(refused_block_);
            if (refused_block && (refused_times_ < 0 || refusals_ < refused_times_)) {
                ++refusals_;
                ok = false;
            } else {
                std::copy(buf_.begin() + 1, buf_.end(), flash_.begin() + (addr_ - cfg_.flash_base));
                written_.push_back({addr_, std::vector<std::uint8_t>(buf_.begin() + 1, buf_.end())});
            }
        }
        out.push_back(ok ? kAck : kNack);
        return;
    }
    case State::erase_count:
        if (b == 0xFF) {
            state_ = State::erase_global;
            return;
        }
        buf_.assign(1, b);
        count_ = b + 1u;
        state_ = State::erase_pages;
        return;
    case State::erase_global: {
        state_ = State::command;
        if (b != 0x00) {
            out.push_back(kNack);
            return;
        }
        std::lock_guard<std::mutex> g(mtx_);
        std::fill(flash_.begin(), flash_.end(), 0xFF);
        ++global_erases_;
        out.push_back(kAck);
        return;
    }
    case State::erase_pages:
        buf_.push_back(b);
        if (buf_.size() == count_ + 1)
            state_ = State::erase_checksum;
        return;
    case State::erase_checksum: {
        state_ = State::command;
        unsigned pages = cfg_.flash_size / cfg_.page_size;
        bool ok = b == xor_of(buf_, 0, buf_.size());
        for (size_t i = 1; ok && i < buf_.size(); ++i)
            ok = buf_[i] < pages;
        if (ok) {
            std::lock_guard<std::mutex> g(mtx_);
            for (size_t i = 1; i < buf_.size(); ++i)
                std::fill_n(flash_.begin() + buf_[i] * cfg_.page_size, cfg_.page_size, 0xFF);
        }
        out.push_back(ok ? kAck : kNack);
        return;
    }
    case State::ext_erase_count:
        buf_.push_back(b);
        if (buf_.size() < 2)
            return;
        count_ = (unsigned(buf_[0]) << 8) | buf_[1];
        // Mass erase and the two bank erases take only their checksum; a page list takes
        // count + 1 page numbers of two bytes and then the checksum.
        state_ = State::ext_erase_pages;
        if (count_ < 0xFFF0)
            count_ = 2 + 2 * (count_ + 1);
        else
            count_ = 2;
        return;
    case State::ext_erase_pages:
        buf_.push_back(b);
        if (buf_.size() == count_ + 1)
            ext_erase_done(out);
        return;
    }
}

void RomBootloaderProtocol::ext_erase_done(std::vector<std::uint8_t>& out) {
    state_ = State::command;
    const std::uint8_t sum = buf_.back();
    buf_.pop_back();
    bool ok = sum == xor_of(buf_, 0, buf_.size());
    const unsigned n = (unsigned(buf_[0]) << 8) | buf_[1];
    const unsigned pages = cfg_.flash_size / cfg_.page_size;
    if (ok && n >= 0xFFF0) {
        ok = n == 0xFFFF; // this part has one bank: only the mass erase
        if (ok) {
            std::lock_guard<std::mutex> g(mtx_);
            std::fill(flash_.begin(), flash_.end(), 0xFF);
            ++global_erases_;
        }
    } else if (ok) {
        for (size_t i = 2; ok && i + 1 < buf_.size(); i += 2)
            ok = ((unsigned(buf_[i]) << 8) | buf_[i + 1]) < pages;
        std::lock_guard<std::mutex> g(mtx_);
        for (size_t i = 2; ok && i + 1 < buf_.size(); i += 2)
            std::fill_n(flash_.begin() + ((unsigned(buf_[i]) << 8) | buf_[i + 1]) * cfg_.page_size,
                        cfg_.page_size, 0xFF);
    }
    out.push_back(ok ? kAck : kNack);
}

void RomBootloaderProtocol::on_command(std::uint8_t cmd, std::vector<std::uint8_t>& out) {
    state_ = State::command;
    switch (cmd) {
    case kGet: {
        const std::vector<std::uint8_t> cmds = commands();
        // The count byte is the number of bytes that follow, less one: the version and the codes.
        out.insert(out.end(), {kAck, static_cast<std::uint8_t>(cmds.size()), cfg_.version});
        out.insert(out.end(), cmds.begin(), cmds.end());
        out.push_back(kAck);
        return;
    }
    case kGetVersion:
        out.insert(out.end(), {kAck, cfg_.version, 0x00, 0x00, kAck});
        return;
    case kGetId:
        out.insert(out.end(), {kAck, 0x01, static_cast<std::uint8_t>(cfg_.product_id >> 8),
                               static_cast<std::uint8_t>(cfg_.product_id & 0xFF), kAck});
        return;
    case kReadMemory:
    case kWriteMemory:
        out.push_back(kAck);
        buf_.clear();
        state_ = State::address;
        return;
    case kErase:
    case kExtendedErase:
        if ((cmd == kExtendedErase) != extended_erase_.load()) {
            out.push_back(kNack);
            return;
        }
        out.push_back(kAck);
        buf_.clear();
        state_ = cmd == kErase ? State::erase_count : State::ext_erase_count;
        return;
    default:
        out.push_back(kNack);
        return;
    }
}

void RomBootloaderProtocol::on_address_complete(std::vector<std::uint8_t>& out) {
    std::uint32_t addr = (std::uint32_t(buf_[0]) << 24) | (std::uint32_t(buf_[1]) << 16) |
                         (std::uint32_t(buf_[2]) << 8) | buf_[3];
    bool ok = buf_[4] == xor_of(buf_, 0, 4) && range_ok(addr, 1);
    buf_.clear();
    if (!ok) {
        out.push_back(kNack);
        state_ = State::command;
        return;
    }
    addr_ = addr;
    out.push_back(kAck);
    state_ = cmd_ == kReadMemory ? State::read_length : State::write_count;
}

} // namespace osc::sim
