#include "core/calibrate/interleave_delays.h"
#include "tests/support/temp_root.h"

#include <gtest/gtest.h>

namespace {

struct DelayCase {
    const char* name;
    const char* file;
    InterleaveDelays expect;
};

TEST(InterleaveDelays, FileSectionsAndLines) {
    const DelayCase cases[] = {
        {"lines before a header go to point_interweave", "ch0:5\nch3:7\ninterweave\nch1:9\n",
         {{0, 9, 0, 0, 0, 0, 0, 0, 5, 0, 0, 7, 0, 0, 0, 0}}},
        {"header with trailing blanks is no header", "uninterweave\nch0:1\ninterweave  \nch0:2\n",
         {{0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}},
        {"values wrap to a byte", "point_uninterweave\nch2:300\n", {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 44, 0}}},
        {"broken lines store nothing", "interweave\nch1:8\nch2:x\nch5:3\nch-1:3\n",
         {{0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}},
    };
    for (const DelayCase& c : cases) {
        osc::test::TempRoot root;
        root.write(kDelayFile, c.file);
        InterleaveDelays t{};
        read_interleave_delays(&t);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(t.bytes[i], c.expect.bytes[i]) << c.name << " byte " << i;
    }
}

TEST(InterleaveDelays, WrittenFileReadsBack) {
    osc::test::TempRoot root;
    root.write("/home/.keep", "");
    InterleaveDelays t{};
    for (int i = 0; i < 16; ++i)
        t.bytes[i] = static_cast<std::uint8_t>(i * 17);
    write_interleave_delays(&t);
    EXPECT_EQ(root.read(kDelayFile).substr(0, 40), "interweave\nch0:0\nch1:17\nch2:34\nch3:51\nun");
    InterleaveDelays back{};
    read_interleave_delays(&back);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(back.bytes[i], t.bytes[i]);
    InterleaveDelays missing{};
    root.write(kDelayFile, "");
    read_interleave_delays(&missing);
    EXPECT_EQ(missing.bytes[0], 0);
}

} // namespace
