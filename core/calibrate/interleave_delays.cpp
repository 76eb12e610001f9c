#include "core/calibrate/interleave_delays.h"
#include "platform/atomic_file.h"
#include "platform/command_policy.h"

#include "base/console_log.h"
#include "platform/sys_path.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kHeaders[4] = {"interweave\n", "uninterweave\n", "point_interweave\n",
                                     "point_uninterweave\n"};

} // namespace

void read_interleave_delays(InterleaveDelays* table) {
    std::FILE* f = std::fopen(osc::sys_path(kDelayFile).c_str(), "r");
    if (!f) {
        std::printf("can not open file\n");
        return;
    }
    int section = kPointInterweave;
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
        bool header = false;
        for (int s = 0; s < 4; ++s)
            if (std::strcmp(line, kHeaders[s]) == 0) {
                section = s;
                header = true;
            }
        if (header || std::strncmp(line, "ch", 2) != 0)
            continue;
        int ch = 0;
        int value = 0;
        // Only a line that parsed whole is stored: a broken line must not repeat the
        // previous line's numbers into another channel.
        if (std::sscanf(line, "ch%d:%d", &ch, &value) != 2 || ch < 0 || ch > 3)
            continue;
        table->bytes[section * 4 + ch] = static_cast<std::uint8_t>(value);
    }
    std::fclose(f);
    for (int c = 0; c < 4; ++c)
        std::printf("delay_interweave[%d]=%d\n", c, table->bytes[kInterweave * 4 + c]);
    for (int c = 0; c < 4; ++c)
        std::printf("delay_uninterweave[%d]=%d\n", c, table->bytes[kUninterweave * 4 + c]);
}

void write_interleave_delays(const InterleaveDelays* table) {
    std::string dir = osc::sys_path(kDelayDir);
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0)
        ::mkdir(dir.c_str(), 0700);
    osc::StagedFile out(osc::sys_path(kDelayFile));
    std::FILE* f = out.file();
    if (!f) {
        std::printf("can not open file\n");
        return;
    }
    for (int s = 0; s < 4; ++s) {
        std::fputs(kHeaders[s], f);
        for (int c = 0; c < 4; ++c)
            std::fprintf(f, "ch%d:%d\n", c, table->bytes[s * 4 + c]);
    }
    if (out.commit() != 0)
        std::printf("%s not written\n", kDelayFile);
}

InterleaveDelays* get_interleave_delays() {
    static InterleaveDelays table{};
    static std::once_flag once;
    std::call_once(once, [] { read_interleave_delays(&table); });
    return &table;
}

int get_interleave_delay(int group, int ch) {
    if (group < 0 || group > 3 || ch < 0 || ch > 3)
        return 0;
    return get_interleave_delays()->bytes[group * 4 + ch];
}

void set_interleave_delay(int group, int ch, int value) {
    if (group < 0 || group > 3 || ch < 0 || ch > 3)
        return;
    get_interleave_delays()->bytes[group * 4 + ch] = static_cast<std::uint8_t>(value);
}
