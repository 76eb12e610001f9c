#include "board/channel/phy_param.h"
#include "platform/atomic_file.h"
#include "platform/command_policy.h"

#include "board/channel/front_end_tuning.h"
#include "platform/sys_path.h"

#include <cstdio>
#include <unistd.h>

void write_phy_param() {
    osc::StagedFile out(osc::sys_path(kPhyParamFile));
    FILE* f = out.file();
    if (!f) {
        std::printf("error...++++\r");
        return;
    }
    const FrontEndTuning& t = front_end_tuning();
    char line[128];
    for (int i = 0; i < kFrontEndChannels; ++i) {
        std::snprintf(line, sizeof line, "gain1_%d:%d\r\n", i, t.gain1[i]);
        std::fputs(line, f);
        std::snprintf(line, sizeof line, "gain2_%d:%d\r\n", i, t.gain2[i]);
        std::fputs(line, f);
        std::snprintf(line, sizeof line, "pre_offset_%d:%d\r\n", i, t.pre_offset[i]);
        std::fputs(line, f);
        std::snprintf(line, sizeof line, "bw_%d:%d\r\n", i, t.bw[i]);
        std::fputs(line, f);
    }
    if (out.commit() != 0)
        std::printf("%s not written\r\n", kPhyParamFile);
}

namespace {

// Scans the next line with the pattern; the value is kept when the line is missing or differs.
void scan_line(FILE* f, const char* pattern, std::int32_t& value) {
    char line[128];
    if (!std::fgets(line, sizeof line, f))
        return;
    unsigned ch = 0, v = 0;
    if (std::sscanf(line, pattern, &ch, &v) == 2)
        value = static_cast<std::int32_t>(v);
}

} // namespace

void read_phy_param() {
    const std::string path = osc::sys_path(kPhyParamFile);
    if (::access(path.c_str(), F_OK) != 0) {
        write_phy_param();
        return;
    }
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f) {
        std::printf("error...++++\r");
        return;
    }
    FrontEndTuning& t = front_end_tuning();
    for (int i = 0; i < kFrontEndChannels; ++i) {
        scan_line(f, "gain1_%u:%u", t.gain1[i]);
        scan_line(f, "gain2_%u:%u", t.gain2[i]);
        scan_line(f, "pre_offset_%u:%u", t.pre_offset[i]);
        scan_line(f, "bw_%u:%u", t.bw[i]);
        std::printf("ch<%d>:gain1 = %d, gain2 = %d, pre_offset = %d, vga_bw = %d.....\r\n", i + 1, t.gain1[i],
                    t.gain2[i], t.pre_offset[i], t.bw[i]);
    }
    std::fclose(f);
}
