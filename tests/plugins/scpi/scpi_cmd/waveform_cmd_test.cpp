// The ":WAVeform" group over in-memory sessions on the simulated board's core, with CH1's
// screen trace and record written directly into its acquisition record: the settings rows, the
// pair blocks and their reductions, ASCii text, the raw window, the preamble, the compressed
// waveform file, and one set of settings shared by two sessions at once.
#include <lzo/lzo1x.h>

#include <atomic>
#include <cfloat>
#include <cstdlib>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/acquire/AcquireControl.h"
#include "core/acquire/AcquireModel.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YModel.h"
#include "core/logic_analyzer/Logic_Analyzer_System.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_waveform.h"
#include "tests/support/sim_core_board.h"
#include "tests/plugins/scpi/scpi_cmd/block_reply.h"

namespace {

constexpr int kColumns = 1000;

std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string item;
    std::istringstream in(s);
    while (std::getline(in, item, sep))
        out.push_back(item);
    return out;
}

class WaveformCmd : public BlockReplySession {
protected:
    static void SetUpTestSuite() { osc::test::sim_core_board(); }
    void SetUp() override {
        BlockReplySession::SetUp();
        scpi_cmd_waveform_register();
        scpi_waveform_reset_state();
        YControl* y = get_y_controller();
        for (int ch = 0; ch < 8; ++ch)
            y->get_model(ch)->set_active(ch == 0, false);
        AcquireModel* m = get_acquire_controller()->get_model(0);
        // CH1's screen below is of a record it holds.
        get_acquire_controller()->set_data_valid(0, true);
        AcqTimebaseRecord& r = m->record(false);
        r.disp_info = DATA_ZOOM_INFO{};
        // A window as wide as a full-screen read, so that the screen path keeps 2000 points
        // whichever way the record compares with the screen.
        r.disp_info.Right = r.disp_info.FromRight = 2 * kColumns;
        r.disp_info.SampleTime = 1000;
        r.disp_info.Trigger = 500;
        m->data.yscale_value.Value = 1.0;
        m->data.position = 0;
        lows = r.disp_buffer.get();
        highs = lows + kColumns;
        for (int i = 0; i < kColumns; ++i) {
            lows[i] = 1000.0f + static_cast<float>(i);
            highs[i] = 3000.0f - static_cast<float>(i);
        }
        osc::test::screens_made_now();
    }
    static std::vector<std::uint16_t> words(const std::string& payload) {
        std::vector<std::uint16_t> w(payload.size() / 2);
        std::memcpy(w.data(), payload.data(), w.size() * 2);
        return w;
    }
    float* lows = nullptr;
    float* highs = nullptr;
};

TEST_F(WaveformCmd, SettingRowsClampAndAnswer) {
    struct Row {
        const char* set;
        const char* query;
        const char* reply;
    };
    for (const Row& r : {
             Row{"", ":WAV:MODE?\n", "NORMal\r\n"},
             Row{":WAV:POIN 0\n", ":WAV:POIN?\n", "1\r\n"},
             Row{":WAV:POIN 30000\n", ":WAV:POIN?\n", "25000\r\n"},
             Row{":WAV:FORM ASC\n", ":WAV:FORM?\n", "ASCii\r\n"},
             Row{":WAV:SOUR CHAN2\n", ":WAV:SOUR?\n", "CHANnel2\r\n"},
             Row{"", ":WAV:POIN?\n", "2000\r\n"},
             Row{":WAV:STAR 2500\n", ":WAV:STAR?\n", "2000\r\n"},
             Row{":WAV:STOP 30\n", ":WAV:STAR?\n", "-1\r\n"},
             Row{"", ":WAV:STOP?\n", "30\r\n"},
             Row{":WAV:SOUR DIG\n", ":WAV:SOUR?\n", "DIGital\r\n"},
             Row{":WAV:FORM WORD\n", ":WAV:FORM?\n", "DWORD\r\n"},
             Row{":WAV:SOUR MATH1\n", ":WAV:SOUR?\n", "MATH1\r\n"},
         }) {
        if (*r.set)
            send(r.set);
        EXPECT_EQ(send(r.query), r.reply) << r.set << r.query;
    }
    EXPECT_EQ(errors(), std::vector<int>{});
    for (const char* bad : {":WAV:POIN\n", ":WAV:MODE? RAW\n", ":WAV:DAT?\n"}) {
        send(bad);
        EXPECT_EQ(errors(), std::vector<int>{-226}) << bad;
    }
    send(":WAV:POIN \"5\"\n");
    EXPECT_EQ(errors(), std::vector<int>{-222});
}

TEST_F(WaveformCmd, FirstReadSendsThePointsTheQueryReports) {
    EXPECT_EQ(send(":WAV:POIN?\n"), "2000\r\n");
    const std::string payload = block(send(":WAV:DATA?\n"));
    EXPECT_EQ(payload.size(), 4000u) << "1000 columns of two codes, not an empty block";
    EXPECT_EQ(send(":WAV:POIN?\n"), "2000\r\n");
}

// A slow sweep that has not filled the screen yet leaves a narrow or empty window: that read
// sends what there is, and the reads after it, on a full screen again, send every point.
TEST_F(WaveformCmd, ANarrowWindowShrinksOnlyItsOwnRead) {
    DATA_ZOOM_INFO& d = get_acquire_controller()->get_model(0)->record(false).disp_info;
    const DATA_ZOOM_INFO full = d;
    for (int right : {0, 300}) {
        d.Left = d.FromLeft = 100;
        d.Right = d.FromRight = right;
        send(":WAV:DATA?\n");
        split(send(":WAV:PRE?\n"), ',');
        d = full;
        EXPECT_EQ(split(send(":WAV:PRE?\n"), ',')[2], "2000") << right;
        EXPECT_EQ(block(send(":WAV:DATA?\n")).size(), 4000u) << right;
        EXPECT_EQ(send(":WAV:POIN?\n"), "2000\r\n") << right;
    }
}

// A stopped record that a later time base leaves on columns 400..599 of the screen: every read
// is of the whole screen, as the preamble's axis says (its origin the screen's left edge), with
// the record's data where the record lies and none beside it, for the screen's own points, for
// fewer and for more (those taken from the record's samples).
TEST_F(WaveformCmd, ARecordOnPartOfTheScreenIsReadAsTheWholeScreen) {
    AcquireModel* m = get_acquire_controller()->get_model(0);
    AcqTimebaseRecord& r = m->record(false);
    const DATA_ZOOM_INFO kept_disp = r.disp_info, kept_data = r.data_info, kept_source = m->source_info;
    constexpr int kFirst = 400, kLast = 600, kPerColumn = 25, kFrom = 1000;
    DATA_ZOOM_INFO& d = r.disp_info;
    d.Left = kFirst;
    d.Right = kLast;
    d.FromLeft = kFrom;
    d.FromRight = kFrom + (kLast - kFirst) * kPerColumn;
    d.sample = kPerColumn;
    d.insert = 1;
    // A record finer than the screen, taken in a normal sweep.
    r.data_info = DATA_ZOOM_INFO{};
    r.data_info.bValid = 1;
    m->source_info.SampleTime = 0;
    float* wave = r.wave_buffer.get();
    std::fill_n(wave, AcquireModel::kWaveBufferPoints, FLT_MAX);
    std::fill(wave + d.FromLeft, wave + d.FromRight, 2048.0f);
    for (int i = 0; i < kColumns; ++i) {
        const bool held = i >= kFirst && i < kLast;
        lows[i] = held ? 1500.0f : FLT_MAX;
        highs[i] = held ? 2500.0f : FLT_MAX;
    }
    for (int points : {1000, 2000, 4000}) {
        send(":WAV:POIN " + std::to_string(points) + "\n");
        const auto pre = split(send(":WAV:PRE?\n"), ',');
        ASSERT_EQ(pre.size(), 10u);
        EXPECT_EQ(pre[2], std::to_string(points));
        EXPECT_NEAR(std::strtod(pre[5].c_str(), nullptr), -500 * 1000 * 1e-12, 1e-15) << points;
        const auto w = words(block(send(":WAV:DATA?\n")));
        ASSERT_EQ(w.size(), static_cast<std::size_t>(points));
        const int pairs = points / 2;
        std::vector<int> want, got;
        for (int k = 0; k < pairs; ++k) {
            // Pair k spans columns [k, k + 1) x 1000 / pairs of the screen.
            if ((k + 1) * kColumns > kFirst * pairs && k * kColumns < kLast * pairs)
                want.push_back(k);
            if (w[2 * static_cast<std::size_t>(k)] != 65535)
                got.push_back(k);
        }
        EXPECT_EQ(got, want) << points << " points: the pairs with data";
    }
    EXPECT_EQ(errors(), std::vector<int>{});
    r.disp_info = kept_disp;
    r.data_info = kept_data;
    m->source_info = kept_source;
}

// A screen without its record (a restarted sweep has drawn nothing yet) sends nothing, and the
// client learns why from the error queue instead of taking the empty reply for a record.
TEST_F(WaveformCmd, AReadWithoutARecordQueuesDataStale) {
    errors();
    DATA_ZOOM_INFO& d = get_acquire_controller()->get_model(0)->record(false).disp_info;
    const DATA_ZOOM_INFO full = d;
    d.Left = d.FromLeft = d.Right = d.FromRight = 0;
    EXPECT_EQ(send(":WAV:DATA?\n"), "\r\n");
    EXPECT_EQ(errors(), std::vector<int>{-230});
    d = full;
    EXPECT_EQ(block(send(":WAV:DATA?\n")).size(), 4000u);
    EXPECT_EQ(errors(), std::vector<int>{});
    // A channel whose record is gone (a settings pass or a frame without it emptied it) keeps
    // the traces of its earlier screen in its buffers: they are not sent as its screen.
    get_acquire_controller()->set_data_valid(0, false);
    d = full;
    EXPECT_EQ(send(":WAV:DATA?\n"), "\r\n");
    EXPECT_EQ(errors(), std::vector<int>{-230});
}

TEST_F(WaveformCmd, ColumnsJoinUpWithTheNextAndMarkMissingData) {
    for (int i = 0; i < kColumns; ++i) {
        lows[i] = 100;
        highs[i] = i % 2 == 0 ? 300 : 150;
    }
    lows[6] = highs[6] = FLT_MAX;
    send(":WAV:SOUR CHAN1\n");
    const auto w = words(block(send(":WAV:DATA?\n")));
    ASSERT_EQ(w.size(), 2000u);
    EXPECT_EQ(std::vector<std::uint16_t>(w.begin(), w.begin() + 4), (std::vector<std::uint16_t>{300, 100, 100, 150}))
        << "a column whose next high is lower goes high first";
    EXPECT_EQ(w[12], 65535);
    EXPECT_EQ(w[13], 65535);
    EXPECT_EQ(w[1998], 100) << "the last column goes low first";
    EXPECT_EQ(w[1999], 150);
}

TEST_F(WaveformCmd, FewerPointsTakeEachGroupsExtremesAndMarkEmptyGroups) {
    send(":WAV:POIN 1000\n");
    auto first = words(block(send(":WAV:DATA?\n")));
    ASSERT_EQ(first.size(), 1000u);
    // Group 1 spans columns 2 and 3 (lows 1002, 1003, highs 2998, 2997); the next group's high
    // is lower, so its high goes first.
    EXPECT_EQ(first[2], 2998);
    EXPECT_EQ(first[3], 1002);
    // A group that lost its data must not keep the previous read's values.
    lows[0] = lows[1] = highs[0] = highs[1] = FLT_MAX;
    send(":WAV:POIN 1000\n");
    auto second = words(block(send(":WAV:DATA?\n")));
    ASSERT_EQ(second.size(), 1000u);
    EXPECT_EQ(second[0], 65535);
    EXPECT_EQ(second[1], 65535);
    EXPECT_EQ(second[2], 2998);
}

TEST_F(WaveformCmd, AsciiValuesAreVoltsWithoutATrailingComma) {
    lows[0] = 2048;
    highs[0] = 2548;
    lows[1] = highs[1] = 5000;
    send(":WAV:SOUR CHAN1;:WAV:FORM ASC\n");
    const std::string reply = send(":WAV:DATA?\n");
    const std::string text = block(reply);
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text.back(), ',');
    const auto items = split(text, ',');
    ASSERT_EQ(items.size(), 2000u);
    EXPECT_DOUBLE_EQ(std::strtod(items[0].c_str(), nullptr), 0.0);
    EXPECT_DOUBLE_EQ(std::strtod(items[1].c_str(), nullptr), 1.0);
    EXPECT_EQ(items[2], "----------");
    EXPECT_EQ(items[3], "----------");
}

TEST_F(WaveformCmd, ChannelOffOrEmptyRawWindowAnswersTheLineEndAndWhy) {
    errors();
    get_y_controller()->get_model(0)->set_active(false, false);
    EXPECT_EQ(send(":WAV:DATA?\n"), "\r\n");
    EXPECT_EQ(errors(), std::vector<int>{-221}) << "the client hears that the source is off";
    get_y_controller()->get_model(0)->set_active(true, false);

    send(":WAV:MODE RAW\n");
    EXPECT_EQ(get_acquire_controller()->get_acq_status(), 0) << "raw reads stop the acquisition";
    // A record of 1000 points in memory; the client's window ends before it starts.
    AcquireControl* ctl = get_acquire_controller();
    const auto depth = ctl->get_memory_pkg_depth();
    ctl->set_memory_pkg_depth(1000, false);
    send(":WAV:STAR 100;:WAV:STOP 50\n");
    EXPECT_EQ(send(":WAV:DATA?\n"), "\r\n");
    EXPECT_EQ(errors(), std::vector<int>{-222}) << "the client hears that its window is empty";
    ctl->set_memory_pkg_depth(depth, false);
    send(":WAV:MODE NORM\n");
}

// A raw read walks through the record in pages, in WORD as the codes and in DWORD as the same
// codes in single precision, each page a whole block; past the record's end the reply is the
// line end alone and the client hears why. A record a settings change cleared sends nothing
// (its memory holds nothing) and says so, and a shorter record on the way does not shorten the
// walks after it.
TEST_F(WaveformCmd, RawPagesWalkTheRecordInWordAndDword) {
    AcquireControl* ctl = get_acquire_controller();
    DATA_ZOOM_INFO& s = ctl->get_model(0)->source_info;
    const DATA_ZOOM_INFO kept = s;
    const auto depth = ctl->get_memory_pkg_depth();
    constexpr int kPoints = 1000, kTrigger = 500, kPage = 400;
    ctl->set_memory_pkg_depth(kPoints, false);
    s = DATA_ZOOM_INFO{};
    s.bValid = 1;
    s.Left = s.FromLeft = 0;
    s.Right = s.End = s.FromRight = kPoints;
    s.Trigger = s.FromTrigger = kTrigger;
    s.SampleTime = 2000;
    s.sample = s.insert = 1;
    ctl->publish_source_info(0); // as the acquisition does with each layout it writes
    // Memory that holds a ramp wherever the record's window lies.
    std::vector<std::uint16_t> codes(4 * kPoints);
    for (std::size_t i = 0; i < codes.size(); ++i)
        codes[i] = static_cast<std::uint16_t>(100 + i);
    osc::test::sim_core_board().reads.set_record(0, codes, 2 * kPoints);
    send(":WAV:MODE RAW\n");
    ctl->set_data_valid(0, true);
    errors();
    for (const char* format : {"WORD", "DWORD"}) {
        send(std::string(":WAV:FORM ") + format + ";:WAV:POIN " + std::to_string(kPage) + ";:WAV:STAR 0\n");
        const bool dword = std::string(format) == "DWORD";
        std::vector<int> got;
        for (int page = 0; page < 3; ++page) {
            const std::string payload = block(send(":WAV:DATA?\n"));
            ASSERT_EQ(payload.size(), (dword ? 4u : 2u) * std::min(kPage, kPoints - page * kPage)) << format << page;
            for (std::size_t k = 0; k < payload.size(); k += dword ? 4 : 2) {
                if (dword) {
                    float v;
                    std::memcpy(&v, payload.data() + k, 4);
                    got.push_back(static_cast<int>(v));
                } else {
                    got.push_back(static_cast<unsigned char>(payload[k]) | static_cast<unsigned char>(payload[k + 1]) << 8);
                }
            }
        }
        ASSERT_EQ(got.size(), static_cast<std::size_t>(kPoints)) << format;
        for (int i = 0; i < kPoints; i += 97)
            EXPECT_EQ(got[static_cast<std::size_t>(i)], got[0] + i) << format << " point " << i;
        EXPECT_EQ(errors(), std::vector<int>{}) << format;
        EXPECT_EQ(send(":WAV:DATA?\n"), "\r\n") << format;
        EXPECT_EQ(errors(), std::vector<int>{-222}) << format << ": the walk reached the record's end";
    }
    send(":WAV:FORM WORD;:WAV:STAR 0\n");
    ctl->set_data_valid(0, false);
    EXPECT_EQ(send(":WAV:DATA?\n"), "\r\n");
    EXPECT_EQ(errors(), std::vector<int>{-230}) << "a cleared record is no record";
    ctl->set_data_valid(0, true);
    s.Right = s.End = s.FromRight = kPage;  // a short record on the way
    ctl->publish_source_info(0);
    EXPECT_EQ(block(send(":WAV:DATA?\n")).size(), 2u * kPage);
    s.Right = s.End = s.FromRight = kPoints;
    ctl->publish_source_info(0);
    send(":WAV:STAR 0\n");
    for (int page = 0; page < 3; ++page)
        EXPECT_FALSE(block(send(":WAV:DATA?\n")).empty()) << "page " << page << " of the whole record again";
    EXPECT_EQ(errors(), std::vector<int>{});
    send(":WAV:FORM WORD;:WAV:MODE NORM\n");
    ctl->set_memory_pkg_depth(depth, false);
    s = kept;
    ctl->publish_source_info(0);
}

TEST_F(WaveformCmd, PreambleDescribesTheNextReadAndCountsAverages) {
    AcquireControl* ctl = get_acquire_controller();
    ctl->set_acq_aver_num(3, false);
    ctl->set_acq_mode(3, false);
    ASSERT_EQ(static_cast<int>(ctl->get_acq_mode()), 3);
    send(":WAV:SOUR CHAN1\n");
    const auto fields = split(send(":WAV:PRE?\n"), ',');
    ctl->set_acq_mode(0, false);
    ASSERT_EQ(fields.size(), 10u);
    EXPECT_EQ(fields[0], "WORD");
    EXPECT_EQ(fields[1], "AVERage");
    EXPECT_EQ(fields[2], "2000");
    EXPECT_EQ(fields[3], "16");
    EXPECT_NEAR(std::strtod(fields[4].c_str(), nullptr), 1000 * 1000.0 / 2000 * 1e-12, 1e-18);
    EXPECT_NEAR(std::strtod(fields[5].c_str(), nullptr), -500 * 1000 * 1e-12, 1e-15);
    EXPECT_EQ(fields[6], "0");
    EXPECT_EQ(fields[9], "2048\r\n");
    EXPECT_EQ(send(":WAV:XINC?\n"), fields[4] + "\r\n");
    EXPECT_EQ(send(":WAV:YREF?\n"), "2048\r\n");
}

// A raw read sends the record from its start on: the origin is the time of that first point,
// so a client that reads the record in parts places every part where it lies.
TEST_F(WaveformCmd, RawOriginIsTheTimeOfTheReadsFirstPoint) {
    AcquireControl* ctl = get_acquire_controller();
    DATA_ZOOM_INFO& s = ctl->get_model(0)->source_info;
    const DATA_ZOOM_INFO kept = s;
    const auto depth = ctl->get_memory_pkg_depth();
    ctl->set_memory_pkg_depth(1000, false);
    s = DATA_ZOOM_INFO{};
    // 1000 points of 2 ns from point 200 on, the trigger at point 700.
    s.Left = s.FromLeft = 200;
    s.Right = s.FromRight = 1200;
    s.SampleTime = 2000;
    s.Trigger = 700;
    send(":WAV:MODE RAW\n");
    struct Row {
        const char* start;
        int first; // the record point the read sends first
    };
    for (const Row& r :
         {Row{"", 0}, Row{":WAV:STAR 250\n", 250}, Row{":WAV:STAR 999\n", 999}, Row{":WAV:STAR 0\n", 0}}) {
        if (*r.start)
            send(r.start);
        const double want = (200 + r.first - 700) * 2e-9;
        EXPECT_NEAR(std::strtod(send(":WAV:XOR?\n").c_str(), nullptr), want, 1e-15) << r.start;
        EXPECT_NEAR(std::strtod(split(send(":WAV:PRE?\n"), ',')[5].c_str(), nullptr), want, 1e-15) << r.start;
        EXPECT_NEAR(std::strtod(send(":WAV:XINC?\n").c_str(), nullptr), 2e-9, 1e-18) << r.start;
    }
    EXPECT_EQ(errors(), std::vector<int>{});
    send(":WAV:MODE NORM\n");
    ctl->set_memory_pkg_depth(depth, false);
    s = kept;
}

// A run clears the acquisition memory; a stop before its first record leaves no record at all.
// The raw window and the scaling then describe none (the stop set for the record before, and
// its point interval, would send a client walking a record the read refuses), and say why as
// the data query does; the record that comes next is described again.
TEST_F(WaveformCmd, RawWindowAndScalingWithoutARecordDescribeNone) {
    AcquireControl* ctl = get_acquire_controller();
    DATA_ZOOM_INFO& s = ctl->get_model(0)->source_info;
    const DATA_ZOOM_INFO kept = s;
    const auto depth = ctl->get_memory_pkg_depth();
    ctl->set_memory_pkg_depth(5000, false);
    s = DATA_ZOOM_INFO{};
    s.Right = s.FromRight = 1000;
    s.SampleTime = 2000;
    s.Trigger = 500;
    send(":WAV:MODE RAW\n");
    errors();
    const auto described = [&] {
        EXPECT_EQ(send(":WAV:STOP?\n"), "1000\r\n");
        EXPECT_NEAR(std::strtod(send(":WAV:XINC?\n").c_str(), nullptr), 2e-9, 1e-18);
        EXPECT_EQ(split(send(":WAV:PRE?\n"), ',').size(), 10u);
        EXPECT_EQ(errors(), std::vector<int>{});
    };
    described();
    struct Row {
        bool on;
        int error;
    };
    for (const Row& r : {Row{true, -230}, Row{false, -221}}) {
        ctl->set_data_valid(0, false);
        get_y_controller()->get_model(0)->set_active(r.on, false);
        EXPECT_EQ(send(":WAV:STOP?\n"), "0\r\n") << r.on;
        EXPECT_EQ(errors(), std::vector<int>{}) << r.on;
        for (const char* q : {":WAV:XINC?\n", ":WAV:XOR?\n", ":WAV:YINC?\n", ":WAV:YOR?\n"}) {
            // The no-value marker, the largest single-precision value, as the reply prints it.
            EXPECT_NEAR(std::strtod(send(q).c_str(), nullptr), FLT_MAX, 1e-6 * FLT_MAX) << q << r.on;
            EXPECT_EQ(errors(), std::vector<int>{r.error}) << q << r.on;
        }
        EXPECT_EQ(send(":WAV:PRE?\n"), "\r\n") << r.on;
        EXPECT_EQ(send(":WAV:DATA?\n"), "\r\n") << r.on;
        EXPECT_EQ(errors(), (std::vector<int>{r.error, r.error})) << r.on << ": the preamble and the read alike";
    }
    get_y_controller()->get_model(0)->set_active(true, false);
    ctl->set_data_valid(0, true);
    described();
    send(":WAV:MODE NORM\n");
    ctl->set_memory_pkg_depth(depth, false);
    s = kept;
}

TEST_F(WaveformCmd, FileImageOfOneChannelDecompressesToItsRecord) {
    AcquireModel* m = get_acquire_controller()->get_model(0);
    m->record(false).data_info.DataDepth = 25000;
    std::mt19937 rng(7);
    float* wave = m->record(false).wave_buffer.get();
    std::vector<std::uint16_t> codes(25000);
    for (int i = 0; i < 25000; ++i) {
        codes[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(rng() % 4096);
        wave[i] = codes[static_cast<std::size_t>(i)];
    }
    const std::string packed = block(send(":WAV:DAT? CH1\n"));
    ASSERT_FALSE(packed.empty());
    ASSERT_EQ(lzo_init(), LZO_E_OK);
    std::vector<unsigned char> image(4u << 20);
    lzo_uint n = image.size();
    ASSERT_EQ(lzo1x_decompress_safe(reinterpret_cast<const unsigned char*>(packed.data()), packed.size(), image.data(),
                                    &n, nullptr),
              LZO_E_OK);
    const std::string text(reinterpret_cast<const char*>(image.data()), n);
    const std::size_t rec = text.find(std::string("\x01\x01\x00\x02", 4));
    ASSERT_NE(rec, std::string::npos);
    EXPECT_EQ(text.compare(0, 17, "{\"CHANNEL_PARAM\":"), 0);
    const auto* d = image.data() + rec;
    EXPECT_EQ(d[32], 12);
    std::uint32_t len = 0;
    std::memcpy(&len, d + 12, 4);
    ASSERT_EQ(rec + 96 + len, n) << "the record's block closes the image";
    std::vector<std::uint16_t> out(25000 + 8);
    lzo_uint got = out.size() * 2;
    ASSERT_EQ(lzo1x_decompress_safe(d + 96, len, reinterpret_cast<unsigned char*>(out.data()), &got, nullptr), LZO_E_OK);
    ASSERT_EQ(got, 50000u);
    out.resize(25000);
    EXPECT_EQ(out, codes);
}

// The screen block's words follow one another at half a column: each column's levels at its
// start and at its end, a line moving inside a column taken as a change from where the column
// before ended; the pair order comes out the same for a rising and a falling line.
TEST_F(WaveformCmd, DigitalScreenWordsAreTheLevelsInTimeOrder) {
    std::vector<std::uint32_t> display(LA_DISPLAY_WORDS, 0);
    std::uint32_t* lows = display.data();
    std::uint32_t* highs = display.data() + LA_COLUMNS;
    // D0 rises in column 1 and falls in column 3; D1 stays high; D2 falls in column 2.
    const std::uint32_t low[] = {0x6, 0x6, 0x3, 0x2, 0x2}, high[] = {0x6, 0x7, 0x7, 0x3, 0x2};
    for (int c = 0; c < 5; ++c) {
        lows[10 + c] = low[c];
        highs[10 + c] = high[c];
    }
    std::vector<std::uint32_t> out(10);
    scpi_waveform_digital_screen_words(display.data(), 10, 15, out.data());
    // Column 2: D0 holds 1 and D2, which column 1 ended with at 1, falls.
    const std::vector<std::uint32_t> want{0x6, 0x6, 0x6, 0x7, 0x7, 0x3, 0x3, 0x2, 0x2, 0x2};
    EXPECT_EQ(out, want);
}

TEST_F(WaveformCmd, SessionsShareOneConsistentSetOfSettings) {
    SCPI_Port other;
    ASSERT_EQ(other.init_context(SCPI_PORT_LAN), 0);
    send(":WAV:SOUR CHAN1\n");
    std::atomic<bool> done{false};
    std::thread setter([&] {
        for (int i = 0; i < 200; ++i) {
            const std::string cmd = i % 2 ? ":WAV:POIN 1000\n" : ":WAV:POIN 2000\n";
            scpi_port_input(other.context(), 0, cmd.data(), static_cast<int>(cmd.size()));
        }
        done = true;
    });
    int reads = 0;
    while (!done || reads < 20) {
        const auto f = split(send(":WAV:PRE?\n"), ',');
        ASSERT_EQ(f.size(), 10u);
        const int points = std::atoi(f[2].c_str());
        ASSERT_TRUE(points == 1000 || points == 2000) << f[2];
        EXPECT_NEAR(std::strtod(f[4].c_str(), nullptr), 1000 * 1000.0 / points * 1e-12, 1e-18)
            << "the increment belongs to the same window as the points";
        ++reads;
    }
    setter.join();
    other.release();
    send(":WAV:SOUR CHAN1\n");
    EXPECT_EQ(send(":WAV:POIN?\n"), "2000\r\n") << "a source change set by one session is seen by all";
}

} // namespace
