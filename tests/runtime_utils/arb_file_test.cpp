// The arbitrary-wave loader: .bsv and .csv headers and samples, resampling and scaling, and
// files whose header or samples must not be trusted.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "runtime_utils/arb_file.h"
#include "tests/support/temp_root.h"

namespace osc::test {
namespace {

std::string bsv_text(const std::vector<int16_t>& s, long declared, const std::string& extra = "") {
    std::string head = "VPP:2.000000\r\nOFFSET:0.000000\r\nCHANNEL:1\r\nRATEPOS:1\r\nRATENEG:1\r\n" + extra +
                       "MAX:32767\r\nMIN:-32768\r\n";
    std::string t = "[HEAD]:" + std::to_string(head.size()) + "\r\n" + head + "[DATA]:" + std::to_string(declared) + "\r\n";
    for (int16_t v : s) {
        t.push_back((char)(v & 0xFF));
        t.push_back((char)((uint16_t)v >> 8));
    }
    return t;
}

std::string csv_text(const std::vector<double>& v, const std::string& keys = "VPP:2\n") {
    std::string t = "[HEAD]:20\n" + keys + "[DATA]:" + std::to_string(v.size()) + "\n";
    for (double x : v) {
        char b[64];
        std::snprintf(b, sizeof b, "%.6f,extra\n", x);
        t += b;
    }
    return t;
}

class ArbFileTest : public ::testing::Test {
protected:
    TempRoot root;
};

TEST_F(ArbFileTest, BsvPicksAndSpansTheGeneratorRange) {
    std::vector<int16_t> src(25000);
    for (int i = 0; i < 25000; i++)
        src[i] = (int16_t)std::lround(20000.0 * std::sin(i * 0.0013) - 3000);
    root.write("/u/w.bsv", bsv_text(src, 25000));
    std::vector<int16_t> picked(4096), got(4096);
    for (int i = 0; i < 4096; i++)
        picked[i] = src[(size_t)i * 24999 / 4095];
    std::vector<int16_t> want = picked;
    normalize_wave(want.data(), 4096, 65534);
    ASSERT_TRUE(LoadArbFile(65534, 4096, got.data(), "/u/w.bsv"));
    EXPECT_EQ(got, want);
    const auto [lo, hi] = std::minmax_element(got.begin(), got.end());
    EXPECT_NEAR(*hi, 32767, 2);
    EXPECT_NEAR(*lo, -32767, 2);
    std::vector<uint16_t> u(1024);
    ASSERT_TRUE(load_arb_file_unsigned(16383, 1024, u.data(), "/u/w.bsv"));
    EXPECT_LE(*std::max_element(u.begin(), u.end()), 16383);
}

TEST_F(ArbFileTest, DeclaredCountLimits) {
    std::vector<int16_t> s(9, 5);
    s[3] = -7;
    std::vector<int16_t> out(16);
    root.write("/u/eight.bsv", bsv_text(std::vector<int16_t>(8, 1), 8));
    EXPECT_FALSE(LoadArbFile(65534, 16, out.data(), "/u/eight.bsv")) << "8 samples fail";
    root.write("/u/nine.bsv", bsv_text(s, 9));
    EXPECT_TRUE(LoadArbFile(65534, 16, out.data(), "/u/nine.bsv"));
    root.write("/u/short.bsv", bsv_text(std::vector<int16_t>(20, 1), 40));
    EXPECT_FALSE(LoadArbFile(65534, 16, out.data(), "/u/short.bsv")) << "fewer bytes than declared";
    root.write("/u/big.bsv", bsv_text(s, 3000000000L));
    EXPECT_FALSE(LoadArbFile(65534, 16, out.data(), "/u/big.bsv")) << "count beyond the int range";
    root.write("/u/nohead.bsv", "HEAD\r\n[DATA]:9\r\n");
    EXPECT_FALSE(LoadArbFile(65534, 16, out.data(), "/u/nohead.bsv"));
    std::string eleven = "[HEAD]:1\n";
    for (int i = 0; i < 10; i++)
        eleven += "X:1\n";
    root.write("/u/eleven.csv", eleven + "[DATA]:9\n1\n2\n3\n4\n5\n6\n7\n8\n9\n");
    EXPECT_FALSE(LoadArbFile(65534, 16, out.data(), "/u/eleven.csv")) << "no [DATA]: within 10 lines";
    EXPECT_FALSE(LoadArbFile(65534, 16, out.data(), "/u/missing.bsv"));
    // Names that are no file: refused, and nothing waits for a FIFO's writer.
    std::filesystem::create_directory(root.host("/u/folder.bsv"));
    EXPECT_FALSE(LoadArbFile(65534, 16, out.data(), "/u/folder.bsv"));
    ASSERT_EQ(::mkfifo(root.host("/u/fifo.csv").c_str(), 0600), 0);
    EXPECT_FALSE(LoadArbFile(65534, 16, out.data(), "/u/fifo.csv"));
}

TEST_F(ArbFileTest, LargeFilesRoundDownAndNeedWholeLimits) {
    const long n = 2000050;
    std::vector<int16_t> s(n);
    for (long i = 0; i < n; i++)
        s[i] = (int16_t)(i % 4000 - 2000);
    root.write("/u/large.bsv", bsv_text(s, n));
    ArbHead h;
    ASSERT_TRUE(load_arb_head_file("/u/large.bsv", &h));
    EXPECT_EQ(h.points, 2000000);
    EXPECT_EQ(h.raw, 1);
    std::string text = bsv_text(s, n);
    const size_t at = text.find("MAX:32767");
    text.replace(at, 9, "MAX:1.500");
    root.write("/u/frac.bsv", text);
    EXPECT_FALSE(load_arb_head_file("/u/frac.bsv", &h)) << "MAX not whole";
    std::string no_limits = bsv_text(s, n);
    no_limits.replace(no_limits.find("MAX:32767\r\n"), 11, "");
    root.write("/u/nolim.bsv", no_limits);
    EXPECT_FALSE(load_arb_head_file("/u/nolim.bsv", &h)) << "MAX absent";
}

TEST_F(ArbFileTest, ConstantWaveLoadsAsZeros) {
    root.write("/u/flat.bsv", bsv_text(std::vector<int16_t>(100, 1234), 100));
    std::vector<int16_t> out(200, 7);
    ASSERT_TRUE(LoadArbFile(65534, 200, out.data(), "/u/flat.bsv"));
    EXPECT_EQ(out, std::vector<int16_t>(200, 0));
}

TEST_F(ArbFileTest, HeaderKeys) {
    struct Case {
        const char* line;
        double ArbHead::*field;
        double want;
    } cases[] = {
        {"MVPP:200", &ArbHead::vpp, 2.0},       {"VPP:3.5\r", &ArbHead::vpp, 3.5},
        {"OFFSET:-0.25", &ArbHead::offset, -0.25}, {"HIGH LEVEL:1.5", &ArbHead::high_level, 1.5},
        {"LOW LEVEL:-1.5", &ArbHead::low_level, -1.5}, {"PERIOD:0.001", &ArbHead::frequency, 1000.0},
        {"FREQUENCY:50", &ArbHead::frequency, 50.0}, {"x SAMPLE RATE:1e6", &ArbHead::sample_rate, 1e6},
        {"MAX:100", &ArbHead::max, 100.0},       {"MIN:-100", &ArbHead::min, -100.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        ArbHead h;
        parse_arb_key(c.line, &h);
        EXPECT_DOUBLE_EQ(h.*c.field, c.want);
    }
    const struct {
        const char* line;
        int32_t want;
    } zips[] = {
        {"ZIP:7.9", 7}, {"ZIP:-7.9", -7}, {"ZIP:5.56e9", INT32_MAX}, {"ZIP:-5.56e9", INT32_MIN},
        {"ZIP:inf", INT32_MAX}, {"ZIP:nan", 0}, {"ZIP:-nan", 0},
    };
    for (const auto& c : zips) {
        SCOPED_TRACE(c.line);
        ArbHead h;
        parse_arb_key(c.line, &h);
        EXPECT_EQ(h.zip, c.want);
    }
    ArbHead h;
    int offset = 0;
    ASSERT_TRUE(parse_arb_head_text("[HEAD]:5\nSAMPLE RATE:1000\n[DATA]:100\n", &h, &offset));
    EXPECT_EQ(offset, 9 + 17 + 11);
    EXPECT_DOUBLE_EQ(h.frequency, 10.0);
    EXPECT_FALSE(parse_arb_head_text("[HEAD]:5\n[DATA]:8\n", &h, &offset));
    char line[kArbLineMax];
    EXPECT_EQ(get_text_line("a\nbc\n", 2, line), 0);
    EXPECT_STREQ(line, "bc");
    EXPECT_EQ(get_text_line("a\nbc", 2, line), -1) << "last line without LF";
    EXPECT_EQ(get_text_line((std::string(128, 'x') + "\n").c_str(), 1, line), -1);
}

TEST_F(ArbFileTest, CsvScalesSaturatesAndStaysInsideItsSource) {
    std::vector<double> v = {-1, -0.5, 0, 0.5, 1, 0.25, -0.25, 0.75, -0.75, 0.1, -0.1, 0.9, -0.9, 0.3};
    root.write("/u/w.csv", csv_text(v));
    std::vector<int16_t> src(14);
    ArbHead h;
    ASSERT_EQ(load_arb_samples("/u/w.csv", &h, src.data(), 14), 0);
    EXPECT_EQ(h.sample_counter, 14);
    EXPECT_EQ(src[0], -32768);
    EXPECT_EQ(src[4], 32767) << "+vpp/2 saturates instead of wrapping";
    EXPECT_EQ(src[3], 16384);
    std::vector<int16_t> out(200);
    ASSERT_TRUE(resample_wave(src.data(), 14, out.data(), 200));
    EXPECT_EQ(out[0], src[0]);
    EXPECT_EQ(out[199], src[13]) << "the last point reads the last sample, not past it";
    for (int i = 0; i < 200; i++) {
        const double x = i * 13.0 / 199.0;
        const int k = (int)x, c = std::min(13, (int)std::ceil(x));
        ASSERT_GE(out[i], std::min(src[k], src[c]));
        ASSERT_LE(out[i], std::max(src[k], src[c]));
    }
    std::vector<int16_t> wave(200);
    ASSERT_TRUE(LoadArbFile(65534, 200, wave.data(), "/u/w.csv"));
    root.write("/u/novpp.csv", csv_text(v, "OFFSET:0\n"));
    EXPECT_FALSE(LoadArbFile(65534, 200, wave.data(), "/u/novpp.csv")) << "no VPP: nothing to scale by";
}

TEST_F(ArbFileTest, ResampleSmallDestinations) {
    const int16_t src[5] = {10, 20, 30, 40, 50};
    int16_t one[1] = {0}, none[1] = {99};
    EXPECT_TRUE(resample_wave(src, 5, one, 1));
    EXPECT_EQ(one[0], 10);
    EXPECT_TRUE(resample_wave(src, 5, none, 0));
    EXPECT_EQ(none[0], 99);
    int16_t up[9];
    resample_wave(src, 5, up, 9);
    EXPECT_EQ(up[1], 15);
    EXPECT_EQ(up[2], 20);
    EXPECT_EQ(up[8], 50);
}

TEST_F(ArbFileTest, SamplesAreReadBoundedByTheBuffer) {
    root.write("/u/w.bsv", bsv_text(std::vector<int16_t>(50, 3), 50));
    std::vector<int16_t> buf(12, -1);
    ArbHead h;
    ASSERT_EQ(load_arb_samples("/u/w.bsv", &h, buf.data(), 10), 0);
    EXPECT_EQ(buf[9], 3);
    EXPECT_EQ(buf[10], -1) << "nothing beyond the given capacity";
    EXPECT_EQ(load_arb_samples("/u/none.bsv", &h, buf.data(), 10), 10);
    root.write("/u/w.bsv.bak", bsv_text(std::vector<int16_t>(50, 4), 50));
    ASSERT_EQ(load_arb_samples("/u/w.bsv.bak", &h, buf.data(), 10), 0);
    EXPECT_EQ(buf[0], 4) << "the extension test looks anywhere in the path";
}

} // namespace
} // namespace osc::test
