// The cell line and the per-cell files.
#include "data/sys_param/cell_factory.h"
#include "tests/data/sys_param/cell_fixture.h"
#include "data/sys_param/cell_hooks.h"
#include "data/sys_param/cell_text.h"

#include <atomic>
#include <cstring>
#include <thread>

namespace {

std::string line_of(DataCellBase* c) {
    char buf[1200];
    if (!c->tostr(buf, sizeof buf))
        return "<none>";
    return buf;
}

// Feeds one line to loadstr; returns its result.
bool load_line(DataCellBase* c, std::string line, bool notify = false) {
    std::vector<char> buf(line.begin(), line.end());
    buf.push_back('\0');
    char* cursor = buf.data();
    return c->loadstr(&cursor, notify);
}

TEST_F(CellTest, OneByteCellsAreHexBytes) {
    eAcqStatus s;
    auto* c = keep(newDataCellIO<eAcqStatus>(0, "AcqStatus", &s, eAcqStatus(1), eAcqStatus(0),
                                             eAcqStatus(20), clamp_to_limits<eAcqStatus>));
    c->set(eAcqStatus(10), false);
    EXPECT_EQ(line_of(c), "AcqStatus:0a;\n");
    struct Case {
        const char* text;
        int value;
    } cases[] = {{"0A", 10}, {"a", 10}, {"10", 16}, {"5", 5}, {"123", 0x12}};
    for (const auto& k : cases) {
        EXPECT_TRUE(load_line(c, std::string("AcqStatus:") + k.text + ";\n")) << k.text;
        EXPECT_EQ(int(s), k.value) << k.text;
    }
    // A missing value or a missing ';' resets to the default and reports false.
    s = eAcqStatus(9);
    auto shadow = c->shadow();
    EXPECT_FALSE(load_line(c, "AcqStatus:;\n"));
    EXPECT_EQ(int(s), 1);
    s = eAcqStatus(9);
    EXPECT_FALSE(load_line(c, "AcqStatus:5"));
    EXPECT_EQ(int(s), 1);
    EXPECT_EQ(c->shadow(), shadow);
    s = eAcqStatus(9);
    EXPECT_FALSE(load_line(c, "analyze_type:3;\n")) << "another cell's line";
    EXPECT_EQ(int(s), 9);
}

// A setup load writes each cell while other threads read it without the cell lock: a reader
// sees the setting from before or the loaded one, never the default on the way.
TEST_F(CellTest, ALoadedScalarNeverPassesThroughItsDefault) {
    int v = 0;
    auto* c = keep(newDataCellIO<int>(0, "level", &v, 7, 0, 1000, clamp_to_limits<int>));
    c->set(100, false);
    std::atomic<bool> done{false};
    std::atomic<int> seen_default{0};
    std::atomic<bool> reading{false};
    std::thread reader([&] {
        reading = true;
        while (!done.load(std::memory_order_relaxed))
            if (c->get() == 7)  // the unlocked read every other thread makes
                seen_default.fetch_add(1);
    });
    while (!reading)
        std::this_thread::yield();
    for (int k = 0; k < 200000; ++k)
        ASSERT_TRUE(load_line(c, std::string("level:") + (k % 2 ? "100" : "200") + ";\n"));
    done = true;
    reader.join();
    EXPECT_EQ(seen_default.load(), 0);
    EXPECT_FALSE(load_line(c, "level:;\n")) << "a line without a value still leaves the default";
    EXPECT_EQ(v, 7);
}

TEST_F(CellTest, SignedBytesBooleansAndWideEnums) {
    eYScale y;
    auto* yc = keep(newDataCellIO<eYScale>(0, "[0]yScale", &y, eYScale(-17), eYScale(-17),
                                           eYScale(20), clamp_to_limits<eYScale>));
    EXPECT_EQ(line_of(yc), "[0]yScale:ef;\n");
    y = eYScale(3);
    EXPECT_TRUE(load_line(yc, "[0]yScale:ef;"));
    EXPECT_EQ(int(y), -17);

    bool b;
    auto* bc = keep(newDataCellIO<bool>(0, "[0]Active", &b, false, false, true, nullptr));
    for (const char* t : {"TRUE", "1", "True"}) {
        load_line(bc, std::string("[0]Active:") + t + ";");
        EXPECT_FALSE(b) << t;
    }
    load_line(bc, "[0]Active:true;");
    EXPECT_TRUE(b);
    EXPECT_EQ(line_of(bc), "[0]Active:true;\n");

    Math_FILTER_TYPE f;
    auto* fc = keep(newDataCellIO<Math_FILTER_TYPE>(0, "[M1]filter_type", &f, Math_FILTER_TYPE(0),
                                                    Math_FILTER_TYPE(0), Math_FILTER_TYPE(3),
                                                    clamp_to_limits<Math_FILTER_TYPE>));
    fc->set(Math_FILTER_TYPE(3), false);
    EXPECT_EQ(line_of(fc), "[M1]filter_type:3;\n");

    eUartDataBits u;
    auto* uc = keep(newDataCellIO<eUartDataBits>(0, "[0]decode_uart_data_bit", &u,
                                                 eUartDataBits(0), eUartDataBits(0),
                                                 eUartDataBits(3), clamp_to_limits<eUartDataBits>));
    EXPECT_FALSE(load_line(uc, "[0]decode_uart_data_bit:12;")) << "out of range: the load is told";
    EXPECT_EQ(int(u), 3) << "clamped as the setter clamps";
    EXPECT_EQ(int(uc->get()), 3);
    // A default outside the range on purpose (a "none" mark) loads as it is.
    std::uint8_t mark;
    auto* mc = keep(new DataCellIO<std::uint8_t>(0, "mark", &mark, sizeof mark, clamp_to_limits<std::uint8_t>,
                                                 nullptr, std::uint8_t(4), std::uint8_t(0), std::uint8_t(3), false,
                                                 true));
    EXPECT_TRUE(load_line(mc, "mark:4;"));
    EXPECT_EQ(int(mark), 4);
}

TEST_F(CellTest, NumbersInDecimal) {
    double d;
    auto* dc = keep(newDataCellIO<double>(0, "dv", &d, 0.0, -1e300, 1e300, nullptr));
    struct Case {
        double v;
        const char* text;
    } cases[] = {
        {1e16, "10000000000000000"}, {999.5, "999.500000000000"},
        {0, "0.000000000000"},       {-7e15, "-7000000000000000"},
        {1.5, "1.500000000000"},     {12345.678, "12345.67800000000"},
    };
    for (const auto& k : cases) {
        d = k.v;
        EXPECT_EQ(line_of(dc), std::string("dv:") + k.text + ";\n") << k.v;
        d = 42;
        load_line(dc, line_of(dc));
        EXPECT_TRUE(load_line(dc, std::string("dv:") + k.text + ";"));
        EXPECT_EQ(d, k.v);
    }
    short s;
    auto* sc = keep(newDataCellIO<short>(0, "sv", &s, -3, -5, 5, nullptr));
    EXPECT_EQ(line_of(sc), "sv:-3;\n");
    float f;
    auto* fc = keep(newDataCellIO<float>(0, "fv", &f, 0.25f, 0.0f, 1.0f, nullptr));
    EXPECT_EQ(line_of(fc), "fv:0.250000;\n");
    int v;
    auto* vol = keep(newDataCellIO<int>(CELL_STORE_VOLATILE, "vol", &v, 0, 0, 1, nullptr));
    EXPECT_EQ(line_of(vol), "<none>");
}

TEST_F(CellTest, RawCellsInUpperCaseHex) {
    char label[16] = {};
    auto* c = keep(newDataCellArray<char>(0, "[0]channel_label", sizeof label, label,
                                          accept_any<char>, nullptr));
    char ch1[] = "CH1";
    c->set(ch1, 4, false);
    EXPECT_EQ(line_of(c), "[0]channel_label:434831" + std::string(26, '0') + ";\n");
    EXPECT_FALSE(load_line(c, "[0]channel_label:" + std::string(34, '4') + ";"));
    EXPECT_EQ(std::string(label, 16), std::string(16, '\0'));
    EXPECT_TRUE(load_line(c, "[0]channel_label:4142;"));
    EXPECT_STREQ(label, "AB");
    // Exactly the buffer's size: the terminator is kept.
    EXPECT_FALSE(load_line(c, "[0]channel_label:" + std::string(32, '4') + ";"));
    EXPECT_EQ(std::strlen(label), 15u);
}

TEST_F(CellTest, HexBytesSkipOtherCharacters) {
    unsigned char out[4] = {};
    EXPECT_EQ(hex_str_to_bytes("1a:2B", out, 4), 2u);
    EXPECT_EQ(out[0], 0x1A);
    EXPECT_EQ(out[1], 0x2B);
    EXPECT_EQ(hex_str_to_bytes(nullptr, out, 4), 0u);
}

TEST_F(CellTest, PerCellFileLines) {
    int v;
    auto* c = keep(newDataCellIO<int>(0, "lines", &v, 0, -100, 100, nullptr));
    const std::string dir = PARAM_FILE_DIR;
    struct Case {
        const char* what;
        std::string content;
        int value;
        const char* failure;  // the message naming the refused line, if any
    } cases[] = {
        {"later line wins", "lines:1;\nlines:2;\n", 2, nullptr},
        {"crlf", "lines:3;\r\nlines:4;\r\n", 4, nullptr},
        {"blank line is refused, the rest is read", "lines:5;\n\nlines:6;\n", 6,
         "Failed to process line 2 of /run/media/mmcblk0p7/run_param_test/lines"},
        {"text ends at a NUL", std::string("lines:7;\n\0lines:8;\n", 19), 7, nullptr},
        {"last line without line feed", "lines:9;\nlines:10;", 10, nullptr},
        {"bad third line", "lines:11;\nlines:12;\njunk\n", 12,
         "Failed to process line 3 of /run/media/mmcblk0p7/run_param_test/lines"},
    };
    for (const auto& k : cases) {
        root.write(dir + "lines", k.content);
        testing::internal::CaptureStdout();
        EXPECT_TRUE(c->load_param_file(PARAM_FILE_DIR, "lines", false)) << k.what;
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(v, k.value) << k.what;
        EXPECT_EQ(out.find("Failed to process line") != std::string::npos, k.failure != nullptr)
            << k.what;
        if (k.failure)
            EXPECT_NE(out.find(k.failure), std::string::npos) << k.what << ": " << out;
    }
    root.write(dir + "lines", "lines:1");
    v = 50;
    double d;
    auto* dc = keep(newDataCellIO<double>(0, "dd", &d, 0.0, 0.0, 1.0, nullptr));
    root.write(dir + "dd", "dd:1;\n");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(dc->load_param_file(PARAM_FILE_DIR, "dd", false));
    EXPECT_NE(testing::internal::GetCapturedStdout().find(
                  "Buffer overflow detected in /run/media/mmcblk0p7/run_param_test/dd"),
              std::string::npos);
    // An empty file says so, naming itself, and leaves the value alone.
    root.write(dir + "dd", "");
    d = 0.5;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(dc->load_param_file(PARAM_FILE_DIR, "dd", false));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("File is empty: /run/media/mmcblk0p7/run_param_test/dd"),
              std::string::npos);
    EXPECT_EQ(d, 0.5);
    // The directory without its trailing '/' gets one.
    root.write(dir + "lines", "lines:-4;\n");
    EXPECT_TRUE(c->load_param_file("/run/media/mmcblk0p7/run_param_test", "lines", false));
    EXPECT_EQ(v, -4);
}

TEST_F(CellTest, SaveParamWritesOneLine) {
    int v;
    auto* c = keep(newDataCellIO<int>(0, "saved", &v, 12, 0, 100, nullptr));
    EXPECT_TRUE(c->save_param("/run/media/mmcblk0p7/other", "saved"));
    EXPECT_EQ(root.read("/run/media/mmcblk0p7/other/saved"), "saved:12;\n");
    EXPECT_FALSE(c->save_param(nullptr, "x"));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(c->save_param_file(PARAM_FILE_DIR, std::string(100, 'n').c_str()));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("File name too long"),
              std::string::npos);
}

} // namespace
