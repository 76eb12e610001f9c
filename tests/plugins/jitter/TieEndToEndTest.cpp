#include "plugins/jitter/JitterAnalysis.h"
#include "tests/plugins/jitter/generated_samples.h"
#include "tests/support/temp_root.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace osc::jitter {
namespace {

// Loads a generated sample file and runs preparation, clock recovery and the TIE stage.
void Analyse(JitterAnalysis& a, const char* file)
{
    const std::string text = test::GeneratedSamples(file);
    ASSERT_FALSE(text.empty()) << file;
    test::TempRoot root;
    root.write(file, text);
    ASSERT_EQ(a.LoadSamples(file, 5000000), SampleFileStatus::Ok);
    a.PrepareRecord();
    ASSERT_TRUE(a.Record().RecoverClockEdges());
    ASSERT_EQ(a.Record().signalKind, 1);
    ASSERT_TRUE(a.Record().ComputeTieCore());
}

TEST(TieEndToEnd, RandomJitterShowsAsTheTieSpread)
{
    JitterAnalysis a;
    Analyse(a, "/prbs7_rj.txt");
    const auto& tie = a.Record().tie;
    ASSERT_GT(tie.size(), 2000u);
    double sum2 = 0;
    for (double v : tie) sum2 += v * v;
    const double sigma = std::sqrt(sum2 / static_cast<double>(tie.size() - 1));
    EXPECT_NEAR(sigma, 0.5, 0.025);
    EXPECT_FALSE(a.Record().tieHistogram.empty());
}

TEST(TieEndToEnd, PatternRepeatingOffsetShowsAsDataDependentJitter)
{
    JitterAnalysis a;
    Analyse(a, "/prbs7_ddj.txt");
    EXPECT_NEAR(a.Record().ddjSamples, 1.0f, 0.05f);
    EXPECT_NEAR(std::fabs(a.Record().dcdSamples), 1.0f, 0.05f);
}

} // namespace
} // namespace osc::jitter
