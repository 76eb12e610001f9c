// The ":FFT#" group over an in-memory session on the simulated board with the FFT controller:
// the header number checks, the settings rows, the scale list and its numbers, the refusals the
// channel's state makes, the threshold's unit, the start below the stop, the mark table block,
// and the autoset waiting for the acquisition lock.
#include <chrono>
#include <future>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "core/acquire/AcquireControl.h"
#include "plugins/math/FFTControl.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YModel.h"
#include "tests/plugins/scpi/scpi_cmd/analysis_session.h"
#include "base/global_mutexes.h"
#include "platform/mono_clock.h"

namespace {

class FftCmd : public AnalysisSession {
protected:
    void SetUp() override {
        AnalysisSession::SetUp();
        fft = get_fft_controller();
        ASSERT_NE(fft, nullptr);
        acq = get_acquire_controller();
        status = acq->get_acq_status();
        acq->set_acq_status(ACQ_STATUS_ARMED, false);
        fft->set_fft_displaymode(12, 0, false);
        fft->set_fft_points(12, 0, false);
        fft->set_fft_unit(12, 0, false);
        errors();
    }
    void TearDown() override {
        acq->set_acq_status(status, false);
        AnalysisSession::TearDown();
    }

    FFTControl* fft = nullptr;
    AcquireControl* acq = nullptr;
    int status = 0;
};

TEST_F(FftCmd, HeaderNumberAndCountAreCheckedFirst) {
    struct Row {
        const char* cmd;
        int error;
    } rows[] = {{":FFT5:SOUR?\n", -108},         {":FFT12:WIND HANN\n", -108}, {":FFT13:SOUR?\n", -222},
                {":FFT0:DISP ON\n", -222},       {":FFT9:AUT\n", -108},        {":FFT1:SOUR CHAN1,CHAN2\n", -226},
                {":FFT1:FREQ:SPAN? 1\n", -226}, {":FFT1:MARK:DATA? 1\n", -226}};
    for (const Row& r : rows) {
        EXPECT_EQ(send(r.cmd), "") << r.cmd;
        EXPECT_EQ(errors(), std::vector<int>{r.error}) << r.cmd;
    }
}

TEST_F(FftCmd, SettingsReadBackByTheirFirstName) {
    struct Row {
        const char* set;
        const char* query;
        const char* reply;
    } rows[] = {
        {":FFT1:SOUR CHAN2\n", ":FFT1:SOUR?\n", "CHANnel2\r\n"},
        {":FFT1:WIND BMAN\n", ":FFT1:WIND?\n", "BMAN\r\n"},
        {":FFT1:WIND HAMM\n", ":FFT1:WIND?\n", "HAMMing\r\n"},
        {":FFT1:FREQ:MOD SPAN\n", ":FFT1:FREQ:MOD?\n", "SPAN\r\n"},
        {":FFT1:DETE:REALT SAMP\n", ":FFT1:DETE:REALT?\n", "SAMPle\r\n"},
        {":FFT1:DETE:AVER AVER\n", ":FFT1:DETE:AVER?\n", "AVERage\r\n"},
        {":FFT1:DETE:AVER:COUN 16.7\n", ":FFT1:DETE:AVER:COUN?\n", "16\r\n"},
        {":FFT1:DETE:MAXH PPEAK\n", ":FFT1:DETE:MAXH?\n", "PPEAK\r\n"},
        {":FFT1:DETE:MINH OFF\n", ":FFT1:DETE:MINH?\n", "OFF\r\n"},
        {":FFT1:MARK:SOUR MAXH\n", ":FFT1:MARK:SOUR?\n", "MAXHold\r\n"},
        {":FFT1:MARK:TYPE THR\n", ":FFT1:MARK:TYPE?\n", "THReshold\r\n"},
        {":FFT1:MARK:POIN 3\n", ":FFT1:MARK:POIN?\n", "3\r\n"},
        {":FFT1:MARK:EVEN ON\n", ":FFT1:MARK:EVEN?\n", "1\r\n"},
        {":FFT1:MARK:EVEN OFF\n", ":FFT1:MARK:EVEN?\n", "0\r\n"},
        {":FFT1:SOUR CHAN1\n", ":FFT1:SOUR?\n", "CHANnel1\r\n"},
    };
    for (const Row& r : rows) {
        send(r.set);
        EXPECT_EQ(send(r.query), r.reply) << r.set;
        EXPECT_EQ(errors(), std::vector<int>{}) << r.set;
    }
}

TEST_F(FftCmd, ScaleTakesTheListAndTheNearestStep) {
    YModel* m = get_y_controller()->get_model(12);
    struct Row {
        const char* cmd;
        int index;
    } rows[] = {{":FFT1:SCAL 0.5\n", 8},     {":FFT1:SCAL 500mV\n", 8}, {":FFT1:SCAL 1kdB\n", 18},
                {":FFT1:SCAL 2nV\n", -17},   {":FFT1:SCAL 0.3\n", 7},   {":FFT1:SCAL 6e-1\n", 8},
                {":FFT1:SCAL 1e-12\n", -17}, {":FFT1:SCAL 1e6\n", 20},  {":FFT1:SCAL 5kV\n", 20},
                // A whole number that is also a name of the list keeps the unit written after a blank.
                {":FFT1:SCAL 500 MV\n", 8},  {":FFT1:SCAL 2 V\n", 10}};
    for (const Row& r : rows) {
        send(r.cmd);
        EXPECT_EQ(m->get_scale(), r.index) << r.cmd;
        EXPECT_EQ(errors(), std::vector<int>{}) << r.cmd;
    }
    // A unit of another quantity after the blank is refused, the scale kept.
    EXPECT_EQ(errors_of(":FFT1:SCAL 2 S\n"), std::vector<int>{-131});
    EXPECT_EQ(m->get_scale(), 10);
    send(":FFT1:SCAL 0.5\n");
    send(":FFT1:SCAL UP\n");
    EXPECT_EQ(m->get_scale(), 9) << "one step";
    send(":FFT1:SCAL DOWN\n");
    EXPECT_EQ(m->get_scale(), 8);
    EXPECT_EQ(errors(), std::vector<int>{});
}

TEST_F(FftCmd, RefusedLengthAndWaterfallQueueAnErrorAndChangeNothing) {
    acq->set_acq_status(ACQ_STATUS_STOP, false);
    EXPECT_EQ(errors_of(":FFT1:POIN 16K\n"), std::vector<int>{-221}) << "stopped";
    EXPECT_EQ(send(":FFT1:POIN?\n"), "8K\r\n");

    acq->set_acq_status(ACQ_STATUS_ARMED, false);
    send(":FFT1:WAT ON\n");
    ASSERT_EQ(send(":FFT1:WAT?\n"), "1\r\n");
    EXPECT_EQ(errors_of(":FFT1:POIN 64K\n"), std::vector<int>{-221}) << "too long for the waterfall";
    EXPECT_EQ(send(":FFT1:POIN?\n"), "8K\r\n");
    EXPECT_EQ(errors_of(":FFT1:POIN 16K\n"), std::vector<int>{});
    EXPECT_EQ(send(":FFT1:POIN?\n"), "16K\r\n");

    send(":FFT1:WAT OFF\n");
    send(":FFT1:POIN 32K\n");
    EXPECT_EQ(errors_of(":FFT1:WAT ON\n"), std::vector<int>{-221});
    EXPECT_EQ(send(":FFT1:WAT?\n"), "0\r\n");
    EXPECT_EQ(errors(), std::vector<int>{});
}

TEST_F(FftCmd, ThresholdLevelNeedsTheUnitOfTheVerticalUnit) {
    struct Row {
        const char* unit;
        const char* cmd;
        const char* reply; // nullptr: refused with -222 and unchanged
    } rows[] = {
        {"DBRMS", ":FFT1:MARK:THR:LEV -80DB\n", "-6.000000e+01\r\n"},
        {"DBRMS", ":FFT1:MARK:THR:LEV 20DB\n", "2.000000e+01\r\n"},
        {"DBRMS", ":FFT1:MARK:THR:LEV 300DB\n", "1.000000e+02\r\n"},
        {"DBRMS", ":FFT1:MARK:THR:LEV -80\n", nullptr},
        {"DBRMS", ":FFT1:MARK:THR:LEV 1V\n", nullptr},
        {"VRMS", ":FFT1:MARK:THR:LEV 1e6V\n", "1.000000e+05\r\n"},
        {"VRMS", ":FFT1:MARK:THR:LEV 1UV\n", "1.000000e-03\r\n"},
        {"VRMS", ":FFT1:MARK:THR:LEV 0.5\n", nullptr},
    };
    for (const Row& r : rows) {
        send(std::string(":FFT1:VTYP ") + r.unit + "\n");
        const std::string before = send(":FFT1:MARK:THR:LEV?\n");
        const std::vector<int> errs = errors_of(r.cmd);
        EXPECT_EQ(errs, r.reply ? std::vector<int>{} : std::vector<int>{-222}) << r.cmd;
        EXPECT_EQ(send(":FFT1:MARK:THR:LEV?\n"), r.reply ? r.reply : before) << r.cmd;
    }
    send(":FFT1:VTYP DBRMS\n");
}

TEST_F(FftCmd, StartAtOrAboveTheStopGoesBelowIt) {
    // An open FFT, whose records bring their rate (a closed one's band is the settings'):
    // 1.25 MHz Nyquist at 8K points, bins of about 305 Hz, far finer than the 100 kHz step.
    send(":FFT1:DISP ON\n");
    fft->set_sample_rate(12, 2.5e6);
    fft->set_fft_freqmode(12, 1, false);
    fft->set_fft_startfreq(12, false, 0);
    fft->set_fft_endfreq(12, false, 1e6);
    send(":FFT1:FREQ:STAR 2e6\n");
    EXPECT_EQ(send(":FFT1:FREQ:STAR?\n"), "9.000000e+05\r\n");
    send(":FFT1:FREQ:STAR 5e5\n");
    EXPECT_EQ(send(":FFT1:FREQ:STAR?\n"), "5.000000e+05\r\n");
    EXPECT_EQ(errors(), std::vector<int>{});
    send(":FFT1:DISP OFF\n");
}

TEST_F(FftCmd, MarkTableIsOneBlockCountingItsBytes) {
    // Running on an open source: the table of the marks as they stand (the next record's).
    YModel* source = get_y_controller()->get_model(fft->get_fft_src(12));
    const bool was_open = source->get_active();
    source->set_active(true, false);
    send(":FFT1:MARK:POIN 2\n");
    const std::string reply = send(":FFT1:MARK:DATA?\n");
    source->set_active(was_open, false);
    ASSERT_GE(reply.size(), 11u);
    EXPECT_EQ(reply.substr(0, 2), "#9");
    EXPECT_EQ(std::stoul(reply.substr(2, 9)), reply.size() - 11) << reply;
    const std::regex shape("FFT,\nID,Freq,Amp,\n1,[^,\n]+,[^,\n]+,\n2,[^,\n]+,[^,\n]+,\n");
    EXPECT_TRUE(std::regex_match(reply.substr(11), shape)) << reply;
    EXPECT_EQ(errors_of(":FFT1:MARK:DATA 1\n"), std::vector<int>{}) << "the set form takes a value and does nothing";
    send(":FFT1:MARK:POIN 5\n");
}

// No spectrum of the present settings, and none comes: stopped (an FFT opened or a source taken
// while stopped, with no record of it held), or the source switched off. The table is its
// titles alone and the error says why; it never lists marks of 0 Hz at 0 dB as if measured.
TEST_F(FftCmd, MarkTableWithoutASpectrumIsItsTitlesAndAnError) {
    ASSERT_FALSE(fft->has_spectrum(12));
    YModel* source = get_y_controller()->get_model(fft->get_fft_src(12));
    const bool was_open = source->get_active();
    const std::string titles = "#9000000018FFT,\nID,Freq,Amp,\n";
    struct Row {
        const char* name;
        int status;
        bool source_open;
    } rows[] = {{"stopped", ACQ_STATUS_STOP, true}, {"source off", ACQ_STATUS_ARMED, false}};
    for (const Row& r : rows) {
        acq->set_acq_status(r.status, false);
        source->set_active(r.source_open, false);
        EXPECT_EQ(send(":FFT1:MARK:DATA?\n"), titles) << r.name;
        EXPECT_EQ(errors(), std::vector<int>{-221}) << r.name;
    }
    acq->set_acq_status(ACQ_STATUS_ARMED, false);
    source->set_active(was_open, false);
}

TEST_F(FftCmd, DisplaySwitchesTheChannelAndItsEngine) {
    send(":FFT2:DISP ON\n");
    EXPECT_EQ(send(":FFT2:DISP?\n"), "1\r\n");
    EXPECT_EQ(fft->get_fft_onoff(13), 1);
    send(":FFT2:DISP 0\n");
    EXPECT_EQ(send(":FFT2:DISP?\n"), "0\r\n");
    EXPECT_EQ(fft->get_fft_onoff(13), 0);
    EXPECT_EQ(errors(), std::vector<int>{});
}

// The autoset opens the channel and sets its scale and position: with the acquisition lock
// held elsewhere it ends in -200 and opens nothing.
TEST_F(FftCmd, AutosetWaitsForTheAcquisitionLock) {
    YControl* y = get_y_controller();
    const bool ch1 = y->get_model(0)->get_active();
    y->get_model(0)->set_active(true, false);
    y->get_model(14)->set_active(false, false);
    {
        osc::ScopedFakeClock clock;
        std::promise<void> held, release;
        std::thread holder([&] {
            mtxMainThread.lock();
            held.set_value();
            release.get_future().wait();
            mtxMainThread.unlock();
        });
        held.get_future().wait();
        auto sent = std::async(std::launch::async, [&] { return scpi_port_input(ctx(), 0, ":FFT3:AUT\n", 10); });
        while (sent.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
            clock->advance_ms(1000);
        release.set_value();
        holder.join();
        EXPECT_EQ(errors(), std::vector<int>{-200});
        EXPECT_FALSE(y->get_model(14)->get_active());
    }
    send(":FFT3:AUT\n");
    EXPECT_EQ(errors(), std::vector<int>{});
    EXPECT_TRUE(y->get_model(14)->get_active()) << "the source is on: the channel opens";
    send(":FFT3:DISP OFF\n");
    y->get_model(0)->set_active(ch1, false);
}

} // namespace
