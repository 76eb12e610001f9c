#include "plugins/jitter/JitterAnalysis.h"
#include "plugins/jitter/SampleFile.h"
#include "tests/support/temp_root.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <sys/stat.h>

namespace osc::jitter {
namespace {

std::vector<float> SamplesOf(const SignalRecord& r)
{
    return std::vector<float>(r.Samples(), r.Samples() + r.SampleCount());
}

TEST(SampleFile, ReadingsAreScaledOntoTheSampleScale)
{
    test::TempRoot root;
    root.write("/data/s.txt", "0\n0.5\n-0.5\n");
    JitterAnalysis a;
    EXPECT_EQ(a.LoadSamples("/data/s.txt", 100), SampleFileStatus::Ok);
    EXPECT_EQ(SamplesOf(a.Record()), (std::vector<float>{128.0f, 256.0f, 0.0f}));
}

TEST(SampleFile, LineForms)
{
    struct Case {
        const char* name;
        const char* line;
        bool ok;
        double value;
    } cases[] = {
        {"trailing unit", "1.5 V", true, 1.5},
        {"leading blanks", "   -0.25", true, -0.25},
        {"carriage return", "0.125\r", true, 0.125},
        {"exponent", "2.5e-1", true, 0.25},
        {"hexadecimal", "0x1p-2", true, 0.25},
        {"infinity word", "inf", true, HUGE_VAL},
        {"letter first", "x1", false, 0},
        {"empty line", "", false, 0},
        {"blank line", "  \r", false, 0},
        {"beyond double range", "1e999", false, 0},
    };
    for (const auto& c : cases) {
        double v = 0.0;
        EXPECT_EQ(SampleFile::ParseValue(c.line, v), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.name;
        }
    }
    double v = 0.0;
    EXPECT_TRUE(SampleFile::ParseValue("nan", v));
    EXPECT_TRUE(std::isnan(v));
}

// A malformed line fails the whole load and the record keeps the samples it held.
TEST(SampleFile, FailedLoadKeepsThePreviousSamples)
{
    test::TempRoot root;
    root.write("/good.txt", "0\n0.25\n");
    root.write("/bad.txt", "0.1\n0.2\nvolts\n0.3\n");
    root.write("/huge.txt", "0.1\n1e400\n");
    JitterAnalysis a;
    ASSERT_EQ(a.LoadSamples("/good.txt", 10), SampleFileStatus::Ok);
    EXPECT_EQ(a.LoadSamples("/bad.txt", 10), SampleFileStatus::BadValue);
    EXPECT_EQ(a.LoadSamples("/huge.txt", 10), SampleFileStatus::BadValue);
    EXPECT_EQ(a.LoadSamples("/missing.txt", 10), SampleFileStatus::CannotOpen);
    EXPECT_EQ(a.LoadSamples("/", 10), SampleFileStatus::CannotOpen);
    EXPECT_EQ(SamplesOf(a.Record()), (std::vector<float>{128.0f, 192.0f}));
}

TEST(SampleFile, LoadSamplesStopsAtItsLimit)
{
    test::TempRoot root;
    root.write("/s.txt", "0\n0\n0\nnot a number\n");
    JitterAnalysis a;
    EXPECT_EQ(a.LoadSamples("/s.txt", 2), SampleFileStatus::Ok);
    EXPECT_EQ(a.Record().SampleCount(), 2);
    EXPECT_EQ(a.LoadSamples("/s.txt", 3), SampleFileStatus::Ok) << "the line after the limit is not read";
    EXPECT_EQ(a.LoadSamples("/s.txt", 0), SampleFileStatus::Ok);
    EXPECT_TRUE(a.Record().HasSampleBuffer());
    EXPECT_EQ(a.Record().SampleCount(), 0);
}

TEST(SampleFile, ReadOnlyFileLoads)
{
    test::TempRoot root;
    root.write("/ro.txt", "0.5\n");
    ASSERT_EQ(chmod(root.host("/ro.txt").c_str(), 0444), 0);
    JitterAnalysis a;
    EXPECT_EQ(a.LoadSamples("/ro.txt", 10), SampleFileStatus::Ok);
    EXPECT_EQ(a.Record().SampleCount(), 1);
}

TEST(SampleFile, ObjectFileIsReadOnceAndCappedAtFiveMillion)
{
    test::TempRoot root;
    std::string big;
    big.reserve(2 * 5000001);
    for (int i = 0; i < 5000001; ++i) big += "0\n";
    root.write("/4gdata.txt", big);

    JitterAnalysis a;
    EXPECT_EQ(a.DataFilePath(), "/4gdata.txt");
    ASSERT_EQ(a.LoadSampleFile(), SampleFileStatus::Ok);
    EXPECT_EQ(a.Record().SampleCount(), 5000000);

    // A record that holds samples is not reloaded, whatever the path says now.
    root.write("/other.txt", "0\n");
    a.SetDataFilePath("/other.txt");
    EXPECT_EQ(a.LoadSampleFile(), SampleFileStatus::Ok);
    EXPECT_EQ(a.Record().SampleCount(), 5000000);

    // The line after the five millionth is still converted: a bad one fails the load.
    big.replace(big.size() - 2, 2, "?\n");
    root.write("/4gdata.txt", big);
    JitterAnalysis b;
    EXPECT_EQ(b.LoadSampleFile(), SampleFileStatus::BadValue);
    EXPECT_FALSE(b.Record().HasSampleBuffer());
}

TEST(SampleFile, RawCodesShareTheFileScale)
{
    const std::uint16_t codes[] = {256, 32768, 65535, 0, 77};
    JitterAnalysis a;
    ASSERT_TRUE(a.SetRawSamples(codes, 1e-10f));
    EXPECT_EQ(SamplesOf(a.Record()), (std::vector<float>{1.0f, 128.0f, 65535.0f / 256.0f}));
    EXPECT_FLOAT_EQ(a.Record().SampleRate(), 1e10f);
    EXPECT_EQ(SampleFile::ScaleRaw(32768), SampleFile::Scale(0.0));

    const std::uint16_t empty[] = {0, 5};
    ASSERT_TRUE(a.SetRawSamples(empty, 2e-10f));
    EXPECT_EQ(a.Record().SampleCount(), 0);
    EXPECT_FLOAT_EQ(a.Record().SampleRate(), 5e9f);

    EXPECT_FALSE(a.SetRawSamples(nullptr, 1e-10f));
    EXPECT_FALSE(a.SetRawSamples(codes, 0.0f));
    EXPECT_FALSE(a.SetRawSamples(codes, -1.0f));
    EXPECT_FLOAT_EQ(a.Record().SampleRate(), 5e9f);
}

} // namespace
} // namespace osc::jitter
