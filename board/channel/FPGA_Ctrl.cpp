#include "board/api/FPGA_Ctrl.h"

#include "base/console_log.h"

#include <atomic>
#include <mutex>

namespace {

std::atomic<FPGA_Ctrl*> g_instance{nullptr};

// Answers for a link that was never registered: every transfer fails, reads give 0.
class UnregisteredFpgaLink : public FPGA_Ctrl {
public:
    void irq_init() override {}
    bool wait_irq(int, bool) override { return false; }
    int command_read(std::uint16_t, void*, std::uint32_t) override { return -1; }
    int command_write(std::uint16_t, const void*, std::uint32_t) override { return -1; }
    int data_read(int, void*, int) override { return -1; }
    std::uint8_t read8(std::uint16_t) override { return 0; }
    std::uint16_t read16(std::uint16_t) override { return 0; }
    std::int16_t read16s(std::uint16_t) override { return 0; }
    std::uint32_t read32(std::uint16_t) override { return 0; }
    std::uint16_t read16u(std::uint16_t) override { return 0; }
    std::uint32_t read32_pair(std::uint16_t, std::uint16_t) override { return 0; }
    int write16(std::uint16_t, std::uint16_t) override { return -1; }
    int write32(std::uint16_t, std::uint16_t, std::uint32_t) override { return -1; }
    int write48(std::uint16_t, std::uint16_t, std::uint16_t, std::uint64_t) override { return -1; }
    int write64(std::uint16_t, std::uint16_t, std::uint16_t, std::uint16_t, std::uint64_t) override {
        return -1;
    }
    int read_buf(std::uint32_t, void*, std::uint32_t) override { return -1; }
    int write_buf(std::uint32_t, const void*, std::uint32_t) override { return -1; }
    void mark_irq() override {}
    int read_irq_status(bool*, bool*, bool*) override { return -1; }
};

} // namespace

bool FPGA_Ctrl::instance_init(FPGA_Ctrl* object) {
    static std::recursive_mutex mtx;
    static std::mutex store_mtx;
    std::lock_guard<std::recursive_mutex> lk(mtx);
    if (!object || g_instance.load())
        return false;
    std::lock_guard<std::mutex> st(store_mtx);
    g_instance.store(object);
    return true;
}

FPGA_Ctrl* FPGA_Ctrl::get_instance() {
    if (FPGA_Ctrl* f = g_instance.load())
        return f;
    ERROR_PRINT("FPGA_Ctrl instance is nullptr\n");
    static UnregisteredFpgaLink none;
    return &none;
}

FPGA_Ctrl* FPGA_Ctrl::registered() { return g_instance.load(); }
