#include "board/api/FpgaWriteRecord.h"

#include "platform/write_table.h"
#include "board/channel/fpga_register_names.h"
#include "platform/sys_path.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace {

// Registers written continuously by the acquisition; recording them would drown the trace.
constexpr std::uint32_t kNeverRecorded[] = {20, 22, 24, 26, 142, 148, 170, 776, 780, 1040};
constexpr std::uint32_t kNeverRecordedFirst = 1280;
constexpr std::uint32_t kNeverRecordedLast = 1408;

bool never_recorded(std::uint32_t reg) {
    return std::find(std::begin(kNeverRecorded), std::end(kNeverRecorded), reg) != std::end(kNeverRecorded) ||
           (reg >= kNeverRecordedFirst && reg <= kNeverRecordedLast);
}

} // namespace

int FpgaWriteRecord::reset() {
    std::lock_guard<std::mutex> g(mtx_);
    last_.clear();
    // An absent file is the usual case, not a failure: the error number stays as it was, so
    // the start-up's error report after this names no error that did not happen.
    const int saved_errno = errno;
    for (const char* f : {kFpgaDebugAllCsv, kFpgaDebugNewCsv})
        ::unlink(osc::sys_path(f).c_str());
    errno = saved_errno;
    return 1;
}

void FpgaWriteRecord::set_record(int v) {
    std::lock_guard<std::mutex> g(mtx_);
    record_ = static_cast<std::uint8_t>(v);
}

void FpgaWriteRecord::set_csv(int v) {
    std::lock_guard<std::mutex> g(mtx_);
    csv_ = static_cast<std::uint8_t>(v);
}

std::size_t FpgaWriteRecord::size() {
    std::lock_guard<std::mutex> g(mtx_);
    return last_.size();
}

std::uint8_t FpgaWriteRecord::note_write(std::uint32_t reg, std::uint32_t value) {
    if (record() == 0 || never_recorded(reg))
        return 0;
    std::lock_guard<std::mutex> g(mtx_);
    auto it = last_.find(reg);
    if (it != last_.end() && it->second == value)
        return record();
    last_[reg] = value;
    // Appended here rather than through a shell: this runs with the register write pending.
    if (csv())
        // Appended by design: the record of register writes grows with each one.
        if (std::FILE* f = osc::open_appended("FPGA debug record", osc::sys_path(kFpgaDebugNewCsv))) {
            std::fprintf(f, "[0x%03x<%s>:0x%x]\n", reg, fpga_register_names[reg], value);
            std::fclose(f);
        }
    return record();
}

FpgaWriteRecord& fpga_write_record() {
    static FpgaWriteRecord rec;
    return rec;
}

int fpga_debug_reset() { return fpga_write_record().reset(); }
void fpga_debug_set_record(int v) { fpga_write_record().set_record(v); }
void fpga_debug_set_csv(int v) { fpga_write_record().set_csv(v); }
std::uint8_t fpga_debug_get_record() { return fpga_write_record().record(); }
std::uint8_t fpga_debug_get_csv() { return fpga_write_record().csv(); }
std::uint8_t fpga_debug_note_write(std::uint32_t reg, std::uint32_t value) {
    return fpga_write_record().note_write(reg, value);
}
