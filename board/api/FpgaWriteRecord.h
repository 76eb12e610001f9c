#pragma once
// Trace of FPGA register writes for debugging: the last value written to each register and,
// when the CSV switch is on, one CSV line per change. Both switches start off.
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>

inline constexpr const char* kFpgaDebugAllCsv = "/run/media/mmcblk0p8/fpga_debug_all.csv";
inline constexpr const char* kFpgaDebugNewCsv = "/run/media/mmcblk0p8/fpga_debug_new.csv";

class FpgaWriteRecord {
public:
    // Forgets every value and deletes the two CSV files; returns 1.
    int reset();
    void set_record(int v);
    void set_csv(int v);
    std::uint8_t record() const { return record_.load(std::memory_order_relaxed); }
    std::uint8_t csv() const { return csv_.load(std::memory_order_relaxed); }
    // Notes one register write; returns the record switch (0: nothing recorded).
    std::uint8_t note_write(std::uint32_t reg, std::uint32_t value);
    std::size_t size();

private:
    std::mutex mtx_;
    // Read without the mutex on every register write; written under it.
    std::atomic<std::uint8_t> record_{0};
    std::atomic<std::uint8_t> csv_{0};
    std::map<std::uint32_t, std::uint32_t> last_;
};

FpgaWriteRecord& fpga_write_record();
int fpga_debug_reset();
void fpga_debug_set_record(int v);
void fpga_debug_set_csv(int v);
std::uint8_t fpga_debug_get_record();
std::uint8_t fpga_debug_get_csv();
std::uint8_t fpga_debug_note_write(std::uint32_t reg, std::uint32_t value);
