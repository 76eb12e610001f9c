#include "plugins/jitter/SignalRecord.h"

#include <gtest/gtest.h>

#include <memory>

namespace osc::jitter {
namespace {

TEST(SignalRecord, NewRecordIsEmptyAtTheDefaultRate)
{
    const SignalRecord r;
    EXPECT_FALSE(r.HasSampleBuffer());
    EXPECT_EQ(r.SampleCount(), 0);
    EXPECT_EQ(r.SampleRate(), 5e10f);
    EXPECT_EQ(r.savedSampleRate, 5e10f);
    EXPECT_EQ(r.histResolution, 0.01f);
    EXPECT_EQ(r.tieBinWidth, 1.0f);
    EXPECT_EQ(r.tieHistogramBins, 3);
    EXPECT_EQ(r.jitterResult.Tj(), 0.0f);
}

// Copies share the samples; destroying the copies in either order leaves the survivor's
// samples intact.
TEST(SignalRecord, CopiesShareSamplesAndSurviveEitherDestructionOrder)
{
    for (bool sourceFirst : {true, false}) {
        auto source = std::make_unique<SignalRecord>();
        source->SetSamples({1.0f, 2.0f, 3.0f});
        source->edges = {4.5};
        auto copy = std::make_unique<SignalRecord>(*source);
        EXPECT_EQ(copy->Samples(), source->Samples()) << "samples are shared, not duplicated";

        std::unique_ptr<SignalRecord>& survivor = sourceFirst ? copy : source;
        (sourceFirst ? source : copy).reset();
        ASSERT_EQ(survivor->SampleCount(), 3);
        EXPECT_EQ(survivor->Samples()[0], 1.0f);
        EXPECT_EQ(survivor->Samples()[2], 3.0f);
        EXPECT_EQ(survivor->edges.at(0), 4.5);
    }
}

TEST(SignalRecord, AssignmentCopiesFieldsAndKeepsReplacedSamplesOfOthers)
{
    SignalRecord a;
    a.SetSamples({7.0f});
    a.topLevel = 200.0f;
    SignalRecord b;
    b.SetSamples({1.0f, 2.0f});
    const SignalRecord keep = b;
    b = a;
    EXPECT_EQ(b.SampleCount(), 1);
    EXPECT_EQ(b.topLevel, 200.0f);
    // The record b held before still owns its own samples through keep.
    EXPECT_EQ(keep.SampleCount(), 2);
    EXPECT_EQ(keep.Samples()[1], 2.0f);
}

TEST(SignalRecord, SampleCountNeverExceedsTheBuffer)
{
    SignalRecord r;
    r.SetSamples({1.0f, 2.0f, 3.0f});
    r.SetSampleCount(2);
    EXPECT_EQ(r.SampleCount(), 2);
    r.SetSampleCount(10);
    EXPECT_EQ(r.SampleCount(), 3);
    r.DiscardSamples();
    EXPECT_TRUE(r.HasSampleBuffer());
    EXPECT_EQ(r.SampleCount(), 0);
}

} // namespace
} // namespace osc::jitter
