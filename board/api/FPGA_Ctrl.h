#pragma once
// The FPGA access interface the whole system programs against: 16-bit registers, bulk data
// and the interrupt. Exactly one implementation registers itself; everyone reaches it
// through FPGA_Ctrl::get_instance().
//
// Results: register transfers return their size, or -1 when nothing was sent or the
// transfer failed (a failed read stores 0). Word operations return 0, or -1 when any of
// their transfers failed; a failed read gives 0. Each word operation holds the link's lock
// across all of its registers, so the words of one wide value never interleave with another
// thread's access.
#include <cstdint>

class FPGA_Ctrl {
public:
    virtual ~FPGA_Ctrl() = default;

    virtual void irq_init() = 0;
    // Reserved entries without callers.
    virtual int reserved_entry_a() { return 0; }
    virtual int reserved_entry_b() { return 0; }
    virtual void reserved_entry_c() {}
    // Waits for an interrupt that arrived after the previous consumption; timeout_ms <= 0
    // polls. Each interrupt is consumed once; interrupts between two waits merge into one.
    virtual bool wait_irq(int timeout_ms, bool verbose) = 0;
    virtual int command_read(std::uint16_t address, void* buffer, std::uint32_t size) = 0;
    virtual int command_write(std::uint16_t address, const void* buffer, std::uint32_t size) = 0;
    // Reads length bytes (rounded up to 16: the destination must hold that) of the stream the
    // FPGA currently serves. 0 when all arrived, negative when a request failed or the driver
    // stopped delivering.
    virtual int data_read(int source, void* destination, int length) = 0;
    virtual int reserved_entry_d() { return 0; }
    virtual std::uint8_t read8(std::uint16_t address) = 0;
    virtual std::uint16_t read16(std::uint16_t address) = 0;
    virtual std::int16_t read16s(std::uint16_t address) = 0;
    // address, then address + 2.
    virtual std::uint32_t read32(std::uint16_t address) = 0;
    virtual std::uint16_t read16u(std::uint16_t address) = 0;
    virtual std::uint32_t read32_pair(std::uint16_t low_address, std::uint16_t high_address) = 0;
    virtual int write16(std::uint16_t address, std::uint16_t value) = 0;
    virtual int write32(std::uint16_t low_address, std::uint16_t high_address, std::uint32_t value) = 0;
    virtual int write48(std::uint16_t address0, std::uint16_t address1, std::uint16_t address2,
                        std::uint64_t value) = 0;
    virtual int write64(std::uint16_t address0, std::uint16_t address1, std::uint16_t address2,
                        std::uint16_t address3, std::uint64_t value) = 0;
    virtual int read_buf(std::uint32_t address, void* buffer, std::uint32_t size) = 0;
    virtual int write_buf(std::uint32_t address, const void* buffer, std::uint32_t size) = 0;
    virtual void mark_irq() = 0;
    // Reads and so acknowledges the interrupt status. -1 (flags untouched) when the
    // interrupt device is not open or no status was waiting.
    virtual int read_irq_status(bool* flag_a, bool* flag_b, bool* flag_c) = 0;

    // Registers the one link; false (keeping the first) for null or a second object.
    static bool instance_init(FPGA_Ctrl* object);
    // The registered link. Before registration an error line is logged and a stand-in
    // whose every transfer fails is returned, so that a caller never dereferences null.
    static FPGA_Ctrl* get_instance();
    // The registered link or null, without logging (safe in a signal handler).
    static FPGA_Ctrl* registered();
};

// The PCIe link to the FPGA, opaque above the board. The process's device; while there is
// none, one bounded bring-up (null when it failed).
class XdmaDevice;
XdmaDevice* get_xdma_device();
