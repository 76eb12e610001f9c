// Waveform files over a pipeline of the test's own: the .dat layout and its load back into a
// reference channel (with the refusals of a damaged file), the .bsv head, the CSV layouts and
// the savers' names.
#include "core/acquire/AcqLinks.h"
#include "core/acquire/AcquireControl.h"
#include "core/acquire/AcquireModel.h"
#include "core/acquire/AcquireSystem.h"
#include "core/hardware/DeferredActions.h"
#include "core/mso/acq_memory_loan.h"
#include "base/long_task.h"
#include "tests/support/eventually.h"
#include "runtime_utils/LoadingBar.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YLinks.h"
#include "core/vertical/YModel.h"
#include "core/vertical/y_scale_table.h"
#include "plugins/storage/kel_storage_control.h"
#include "base/global_mutexes.h"
#include "runtime_utils/md5.h"
#include "platform/mono_clock.h"
#include "base/named_lock.h"
#include "plugins/storage/save_jobs.h"
#include "plugins/storage/storage.h"
#include "tests/support/stand_ins.h"
#include "data/sys_param/sys_param.h"
#include "tests/support/temp_root.h"
#include "plugins/storage/wave_export.h"
#include "plugins/storage/wave_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <sys/stat.h>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

namespace {

struct MathLinks : AcqLinks {
    int type[4] = {-1, -1, -1, -1};
    bool math_channel(int ch, int* s1, int* s2, int* t) override {
        if (ch < 4 || ch > 7 || type[ch - 4] < 0)
            return false;
        *s1 = 0;
        *s2 = 1;
        *t = type[ch - 4];
        return true;
    }
};

struct WaveFiles : testing::Test {
    static void SetUpTestSuite() {
        set_y_links(&ylinks);
        create_y_controller();
        sys_param_init();
        kel_storage_control::instance().init();
    }
    void SetUp() override {
        osc::test::install_stand_ins(root);
        set_acq_links(&links);
        ctl.reset(new AcquireControl([](int) { return true; }));
        set_acquire_controller(ctl.get());
        sys.reset(new AcquireSystem(ctl.get()));
        set_acquire_system(sys.get());
        dir = root.host("/wave");
        std::filesystem::create_directories(dir);
        wave_export_io() = WaveExportIo{};
        wave_export_io().stop_acquisition = [this] { ++stops; };
        wave_export_io().restart_acquisition = [this] { ++restarts; };
        kel_storage_control::instance().set_save_csv_time_en(false, false);
        for (int c = 0; c < 4; ++c)
            get_y_controller()->set_channel_active(c, c == 0);
    }
    void TearDown() override {
        wave_export_io() = WaveExportIo{};
        set_acquire_system(nullptr);
        set_acquire_controller(nullptr);
        set_acq_links(nullptr);
        sys.reset();
        ctl.reset();
    }
    // A valid record of n points in channel ch with the given codes.
    void fill(int ch, const std::vector<float>& codes, double vdiv_mv = 1000) {
        DATA_ZOOM_INFO* r = ctl->get_main_data_info(ch);
        r->bValid = 1;
        r->DataDepth = static_cast<std::int64_t>(codes.size());
        r->SampleTime = 800;
        r->ScaleTime = 1e6;
        r->Start = r->Left = 0;
        r->End = r->Right = static_cast<std::int64_t>(codes.size());
        r->Trigger = static_cast<std::int64_t>(codes.size()) / 2;
        std::copy(codes.begin(), codes.end(), ctl->get_main_wave_buffer(ch));
        ctl->get_model(ch)->data.volt_per_div = static_cast<float>(vdiv_mv);
        ctl->get_model(ch)->data.probe = 1;
        ctl->get_model(ch)->data.position = 0;
        *ctl->get_source_info(ch) = *r;
        ctl->set_data_valid(ch, true);
    }
    std::string read(const std::string& name) {
        std::ifstream in(dir + "/" + name, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    void write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir + "/" + name, std::ios::binary) << bytes;
    }
    static std::vector<std::string> lines(const std::string& s) {
        std::vector<std::string> out;
        std::istringstream in(s);
        for (std::string l; std::getline(in, l);)
            out.push_back(l);
        return out;
    }

    static inline YLinks ylinks;
    osc::test::TempRoot root;
    MathLinks links;
    std::unique_ptr<AcquireControl> ctl;
    std::unique_ptr<AcquireSystem> sys;
    std::string dir;
    int stops = 0, restarts = 0;
};

TEST_F(WaveFiles, DatFileLayoutAndRoundTripIntoReference) {
    std::vector<float> codes(1000);
    for (int i = 0; i < 1000; ++i)
        codes[i] = static_cast<float>(1000 + 2 * i);
    codes[0] = 4095.7f;
    codes[1] = -3.0f;
    fill(0, codes);
    ASSERT_EQ(save_wave_dat(dir, "w.dat", 0), 0);

    const std::string f = read("w.dat");
    const std::size_t h = f.find("}}\r\n");
    ASSERT_NE(h, std::string::npos);
    const std::size_t body = h + 4;
    ASSERT_EQ(f.size(), body + 96 + 2000) << "header, descriptor, Depth x 2 bytes, nothing after";
    const auto* d = reinterpret_cast<const std::uint8_t*>(f.data() + body);
    EXPECT_EQ(d[0], 1);
    EXPECT_EQ(d[1], 0);
    EXPECT_EQ(d[2], 0);
    EXPECT_EQ(d[3], 2);
    std::uint32_t len = 0;
    std::memcpy(&len, d + 12, 4);
    EXPECT_EQ(len, 2000u);
    std::uint8_t md5[16];
    osc::md5_digest(d + 96, 2000, md5);
    EXPECT_EQ(std::memcmp(md5, d + 16, 16), 0);
    std::uint16_t first[2];
    std::memcpy(first, d + 96, 4);
    EXPECT_EQ(first[0], 4095) << "fraction cut";
    EXPECT_EQ(first[1], 0) << "negative stored as 0";

    // The load waits for the acquisition thread's turn.
    ASSERT_TRUE(post_ref_wave_load(dir, "w.dat", 8));
    EXPECT_EQ(ctl->get_main_data_info(8)->End, 0);
    deferred_actions().run_pending();
    const float* ref = ctl->get_main_wave_buffer(8);
    EXPECT_EQ(ref[0], 4095.0f);
    EXPECT_EQ(ref[999], codes[999]);
    EXPECT_EQ(ctl->get_main_data_info(8)->End, 1000);
}

// The instrument's own saves read back whole, whatever the record and settings they were made
// with: the shortest and the deepest main record, a window of a record, the longest pre-trigger
// (the trigger at the record's end) and delays that put the trigger far before the record, the
// fastest and slowest time scales with the trigger time at either end of its range, the
// vertical settings at either end of theirs, a math channel's display record, a reference.
TEST_F(WaveFiles, OwnSavesOfEveryKindOfRecordReadBack) {
    struct Row {
        const char* what;
        int channel;
        std::int64_t depth, start, end, trigger;
        double sample_time, scale_time, trig_time;
        short position;
        float probe;
        std::int8_t scale;
    } rows[] = {
        {"one point", 0, 1, 0, 1, 0, 800, 1e6, 0, 0, 1, 7},
        {"the deepest main record", 1, 25000, 0, 25000, 12500, 800, 1e6, 0, 0, 1, 7},
        {"a window, trigger at the last point", 2, 1000, 100, 900, 999, 800, 1e6, 0, 0, 1, 7},
        // As the program saves them (1 us and 1 ms per division, offsets of -4 us, 30 us, 1 s).
        {"the longest pre-trigger", 0, 10000, 0, 10000, 10000, 800, 1e6, -4e6, 0, 1, 7},
        {"a delay of 30 us", 1, 10000, 0, 10000, -32500, 800, 1e6, 3e7, 0, 1, 7},
        {"a delay of 1 s", 2, 10000, 0, 10000, -1249995000, 800, 1e6, 1e12, 0, 1, 7},
        {"a delay of 1 s at 1 ms", 3, 25000, 0, 25000, -3112500, 320000, 1e9, 1e12, 0, 1, 7},
        {"the fastest scale, earliest trigger time", 3, 1000, 0, 1000, 1750000000000500, 4, 500, -7e15, 0, 1, 7},
        {"the slowest scale, latest trigger time", 0, 1000, 0, 1000, -375, 8e12, 1e15, 7e15, 0, 1, 7},
        {"vertical settings at their low ends", 1, 1000, 0, 1000, 500, 800, 1e6, 0, -4000, 0.001f, kYScaleMin},
        {"vertical settings at their high ends", 2, 1000, 0, 1000, 500, 800, 1e6, 0, 4000, 20000, kYScaleMax},
        {"a math channel's display record", 5, 1000, 0, 1000, 500, 8000, 1e6, 0, 0, 1, 7},
        {"a reference", 9, 1000, 0, 1000, 500, 800, 1e6, 0, 0, 1, 7},
    };
    links.type[1] = 2; // MATH2 shows a display-only result
    std::vector<float> buf(kWaveReadFloats);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<float> codes(static_cast<std::size_t>(row.depth));
        for (std::size_t i = 0; i < codes.size(); ++i)
            codes[i] = static_cast<float>(i % 4096);
        fill(row.channel, codes);
        DATA_ZOOM_INFO* r = row.channel == 5 ? ctl->get_main_disp_info(5) : ctl->get_main_data_info(row.channel);
        if (row.channel == 5) {
            std::copy(codes.begin(), codes.end(), ctl->get_main_disp_buffer(5));
            r->bValid = 1;
            r->DataDepth = row.depth;
        }
        r->Start = r->Left = row.start;
        r->End = r->Right = row.end;
        r->Trigger = row.trigger;
        r->SampleTime = row.sample_time;
        r->ScaleTime = row.scale_time;
        r->TrigTime = row.trig_time;
        YModel* m = get_y_controller()->get_model(row.channel);
        m->set_position(row.position, false);
        m->set_probe(row.probe, false);
        m->set_scale(row.scale, false);
        const std::string name = std::string("own-") + std::to_string(&row - rows) + ".dat";
        ASSERT_EQ(save_wave_dat(dir, name, row.channel), 0);
        WaveFileHead h;
        EXPECT_EQ(read_wave_file(dir, name, h, buf.data(), buf.size() * sizeof(float)), row.depth)
            << read(name).substr(0, read(name).find("\r\n"));
        EXPECT_EQ(buf[static_cast<std::size_t>(row.depth) - 1], codes.back());
        EXPECT_EQ(load_wave_to_channel(dir, name, 10), 0);
        m->set_position(0, false);
        m->set_probe(1, false);
        m->set_scale(7, false);
    }
}

TEST_F(WaveFiles, RecordsOutOfRangeStayInsideTheBuffers) {
    fill(0, {});
    EXPECT_EQ(save_wave_dat(dir, "none.dat", 0), -1);
    EXPECT_FALSE(std::filesystem::exists(dir + "/none.dat"));

    // A Depth beyond the channel's buffer stores what the buffer holds.
    fill(0, std::vector<float>(100, 1500.0f));
    ctl->get_main_data_info(0)->DataDepth = 100000;
    ASSERT_EQ(save_wave_dat(dir, "deep.dat", 0), 0);
    const std::string f = read("deep.dat");
    EXPECT_EQ(f.size() - (f.find("}}\r\n") + 4), 96u + 2u * AcquireModel::kWaveBufferPoints);

}

// Damaged inputs, one row each, loaded into a reference channel: a changed block, bytes after
// it, a descriptor of a remote frame, a name too short, heads no record has (a depth beyond the
// acquisition memory, channels outside the channel table, trailing garbage), a file larger than
// any header and block make, and names that are no file (a folder, a FIFO without a writer:
// nothing may wait for one). Each is refused with the reference's samples kept.
TEST_F(WaveFiles, DamagedFilesAreRefusedAndTheReferenceKept) {
    fill(0, std::vector<float>(100, 2000.0f));
    ASSERT_EQ(save_wave_dat(dir, "ok.dat", 0), 0);
    const std::string good = read("ok.dat");
    const std::size_t body = good.find("}}\r\n") + 4;
    auto edit = [](std::string t, const char* from, const char* to) {
        const std::size_t at = t.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? t : t.replace(at, std::strlen(from), to);
    };
    auto head = [&](const char* from, const char* to) { return edit(good, from, to); };

    std::string flipped = good;
    flipped[body + 96 + 10] ^= 0x01;
    std::string remote = good;
    std::memset(&remote[body + 4], 0xFF, 4); // offset 4 = -1, as in a remote frame block
    using Make = std::function<void(const std::string&)>;
    auto bytes = [](const std::string& b) -> Make {
        return [b](const std::string& path) { std::ofstream(path, std::ios::binary) << b; };
    };
    const struct {
        const char* what;
        const char* name;
        Make make;
    } cases[] = {
        {"a block byte changed", "flip.dat", bytes(flipped)},
        {"a byte after the block", "grow.dat", bytes(good + "x")},
        {"a remote frame's descriptor", "remote.dat", bytes(remote)},
        {"a name of two characters", "ab", bytes(good)},
        {"depth 1e17", "deep.dat", bytes(head("\"Depth\":\"100\"", "\"Depth\":\"100000000000000000\""))},
        {"channel 99", "ch99.dat", bytes(head("\"Channel\":\"1\"", "\"Channel\":\"99\""))},
        {"channel -1", "chm1.dat", bytes(head("\"Channel\":\"1\"", "\"Channel\":\"-1\""))},
        {"channel 0", "ch0.dat", bytes(head("\"Channel\":\"1\"", "\"Channel\":\"0\""))},
        {"a number with garbage after it", "junk.dat", bytes(head("\"SampleRate\":\"800\"", "\"SampleRate\":\"800zz\""))},
        // Heads whose numbers contradict the block they lead: more or fewer points than it
        // holds, another channel than its descriptor's.
        {"depth 20000 over 100 points", "more.dat", bytes(head("\"Depth\":\"100\"", "\"Depth\":\"20000\""))},
        {"depth 99 over 100 points", "fewer.dat",
         bytes(edit(head("\"xEnd\":\"100\"", "\"xEnd\":\"99\""), "\"Depth\":\"100\"", "\"Depth\":\"99\""))},
        {"channel 5 over a block of CH1", "ch5.dat", bytes(head("\"Channel\":\"1\"", "\"Channel\":\"5\""))},
        {"a colour with garbage after it", "colour.dat", bytes(head("\"Color\":\"", "\"Color\":\"12345678901"))},
        {"larger than any header and block (sparse)", "huge.dat",
         [&good](const std::string& path) {
             std::ofstream(path, std::ios::binary) << good;
             std::filesystem::resize_file(path, kWaveFileMax + 1);
         }},
        {"a folder of that name", "folder.dat", [](const std::string& path) { std::filesystem::create_directory(path); }},
        {"a FIFO of that name", "fifo.dat", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.make(dir + "/" + c.name);
        std::fill_n(ctl->get_main_wave_buffer(9), 100, 77.0f);
        ctl->get_main_data_info(9)->DataDepth = 7;
        EXPECT_EQ(load_wave_to_channel(dir, c.name, 9), -1);
        EXPECT_EQ(ctl->get_main_wave_buffer(9)[5], 77.0f) << "samples kept";
        EXPECT_EQ(ctl->get_main_data_info(9)->DataDepth, 7) << "record kept";
    }
}

TEST_F(WaveFiles, HeaderFieldsReadInFull) {
    const std::string base = "{\"CHANNEL_PARAM\":[{\"Channel\":\"1\",\"SampleRate\":\"800\",\"xStart\":\"70000\","
                             "\"xEnd\":\"90000\",\"xScale\":\"1000000.500000\",\"yZero\":\"2048\",\"yScale\":\"1000.0\","
                             "\"TriggerTime\":\"12.250000\",\"Trigger\":\"5\",\"Invert\":\"0\",\"Depth\":\"100000\","
                             "\"Probe\":\"10.000000X\",\"Unit\":\"UNIT\",\"Color\":\"00FF00\"}]}\r\n";
    struct Case {
        const char* unit;
        int result;
        int unit_code;
    } cases[] = {{"mV", 0, 0}, {"A", 0, 1}, {"dB", -3, 0}};
    for (const Case& c : cases) {
        std::string t = base;
        t.replace(t.find("UNIT"), 4, c.unit);
        WaveFileHead h;
        const int r = parse_wave_head(t, h);
        if (c.result < 0) {
            EXPECT_EQ(r, c.result) << c.unit;
            continue;
        }
        ASSERT_EQ(r, static_cast<int>(t.size())) << c.unit;
        EXPECT_EQ(h.channels[0].unit, c.unit_code) << c.unit;
        EXPECT_EQ(h.channels[0].channel, 0);
        EXPECT_EQ(h.channels[0].x_start, 70000) << "not cut to 16 bits";
        EXPECT_DOUBLE_EQ(h.channels[0].x_scale, 1000000.5) << "fraction kept";
        EXPECT_DOUBLE_EQ(h.channels[0].trigger_time, 12.25);
        EXPECT_FLOAT_EQ(h.channels[0].probe, 10.0f);
        EXPECT_EQ(h.channels[0].color, 0x00FF00u);
    }
    // Values no record holds, or that do not fit the record (positions beyond its depth of
    // 100000, a trigger point that a trigger time of 12.25 ps does not bring inside it) or the
    // instrument's settings: a damaged head, refused.
    const struct {
        const char *from, *to;
    } damaged[] = {
        {"\"xScale\":\"1000000.500000\"", "\"xScale\":\"nan\""},
        {"\"xScale\":\"1000000.500000\"", "\"xScale\":\"0\""},
        {"\"xScale\":\"1000000.500000\"", "\"xScale\":\"1e300\""},
        {"\"yScale\":\"1000.0\"", "\"yScale\":\"-inf\""},
        {"\"yScale\":\"1000.0\"", "\"yScale\":\"0\""},
        {"\"yScale\":\"1000.0\"", "\"yScale\":\"1e20\""},
        {"\"TriggerTime\":\"12.250000\"", "\"TriggerTime\":\"NaN\""},
        {"\"TriggerTime\":\"12.250000\"", "\"TriggerTime\":\"1e300\""},
        {"\"Probe\":\"10.000000X\"", "\"Probe\":\"nanX\""},
        {"\"Probe\":\"10.000000X\"", "\"Probe\":\"1e20X\""},
        {"\"yZero\":\"2048\"", "\"yZero\":\"4294967295\""},
        {"\"yZero\":\"2048\"", "\"yZero\":\"-1953\""},
        {"\"Invert\":\"0\"", "\"Invert\":\"255\""},
        {"\"Depth\":\"100000\"", "\"Depth\":\"-1\""},
        {"\"Depth\":\"100000\"", "\"Depth\":\"0\""},
        {"\"Depth\":\"100000\"", "\"Depth\":\"5\""},
        {"\"SampleRate\":\"800\"", "\"SampleRate\":\"-800\""},
        {"\"SampleRate\":\"800\"", "\"SampleRate\":\"0\""},
        {"\"Trigger\":\"5\"", "\"Trigger\":\"-1\""},
        {"\"Trigger\":\"5\"", "\"Trigger\":\"-9223372036854775808\""},
        {"\"Trigger\":\"5\"", "\"Trigger\":\"2147483648\""},
        {"\"Trigger\":\"5\"", "\"Trigger\":\"100001\""},
        {"\"xEnd\":\"90000\"", "\"xEnd\":\"100001\""},
    };
    for (const auto& d : damaged) {
        std::string t = base;
        t.replace(t.find("UNIT"), 4, "V");
        t.replace(t.find(d.from), std::strlen(d.from), d.to);
        WaveFileHead dh;
        EXPECT_EQ(parse_wave_head(t, dh), -5) << d.to;
    }
    WaveFileHead h;
    EXPECT_EQ(parse_wave_head("not json", h), -1);
    EXPECT_EQ(parse_wave_head("{\"CHANNEL_PARAM\":{}}\r\n", h), -2);
}

// Heads made at random: 300 whose every value fits its record and the instrument, each taken,
// and 300 with one to three values that do not (a value no field holds, positions or a trigger
// point outside the record's depth, settings beyond their ranges, a second record of the same
// channel, a key given twice), none taken.
TEST_F(WaveFiles, RandomHeadsAreTakenOnlyWhenEveryValueFits) {
    struct Pool {
        const char* key;
        std::vector<const char*> good, bad;
    };
    // The sample interval and the trigger time come first: the trigger point follows them.
    const std::vector<Pool> pools = {
        {"SampleRate", {"800", "1", "1000000000000000"}, {"0", "-1", "8e2", "1000000000000001"}},
        {"TriggerTime", {"12.25", "0", "-7000000000000000", "7e15"}, {"inf", "1e300", "-7000000000000001"}},
        {"xScale", {"1000000.500000", "1", "1000000000000000.000000"}, {"0", "0.5", "nan", "1e999", "1e300"}},
        {"yZero", {"2048", "-1952", "6048"}, {"-1953", "6049", "32768"}},
        {"yScale", {"1000.0", "0.000001", "5000000"}, {"0", "-1", "1e300", "1e20", "0.0000001"}},
        {"Invert", {"0", "1"}, {"2"}},
        {"Probe", {"10.000000X", "1", "0.001000X", "20000.000000X"}, {"0X", "nanX", "1e20X", "0.0001X", "20001X"}},
        {"Unit", {"V", "mV", "U"}, {"dB"}},
        {"Color", {"00FF00"}, {"-1", "1FFFFFFFF", "G"}},
    };
    const std::vector<std::int64_t> depths = {1, 10, 1000, 25000, 100000000};
    std::mt19937 gen(2026);
    auto below = [&](std::int64_t n) { return std::uniform_int_distribution<std::int64_t>(0, n - 1)(gen); };
    auto pick = [&](const std::vector<const char*>& v) { return v[static_cast<std::size_t>(below(static_cast<std::int64_t>(v.size())))]; };
    // The record's numbers about its points: good ones inside the depth, with the trigger point
    // where the trigger time puts it (the reference trigger + time / interval at a point of the
    // record), a bad one outside.
    auto points = [&](bool good, double shift, std::string* rec) {
        std::int64_t depth = depths[static_cast<std::size_t>(below(static_cast<std::int64_t>(depths.size())))];
        std::int64_t start = below(depth), end = start + 1 + below(depth - start);
        const auto back = static_cast<std::int64_t>(std::floor(shift));
        std::int64_t trigger = below(depth) - back;
        if (!good) {
            switch (below(8)) {
            case 0: start = -1; break;
            case 1: start = end; break;
            case 2: end = depth + 1; break;
            case 3: trigger = -2 - back; break;
            case 4: trigger = 2 * depth + 1 - back; break;
            case 5: trigger = INT64_MIN; break;
            case 6: depth = 0; break;
            default: depth = 100000001; end = depth; break;
            }
        }
        *rec += ",\"xStart\":\"" + std::to_string(start) + "\",\"xEnd\":\"" + std::to_string(end) + "\",\"Trigger\":\"" +
                std::to_string(trigger) + "\",\"Depth\":\"" + std::to_string(depth) + "\"";
    };
    int taken_valid = 0, taken_invalid = 0;
    for (int round = 0; round < 600; ++round) {
        const bool valid = round % 2 == 0;
        const int count = below(5) == 0 ? 2 : 1;
        // Which of the places (channel, points, each pool, a repeated key or channel) go wrong.
        const int places = 2 + static_cast<int>(pools.size()) + 1;
        std::vector<bool> wrong(static_cast<std::size_t>(count * places), false);
        if (!valid)
            for (int k = 0, n = 1 + static_cast<int>(below(3)); k < n; ++k)
                wrong[static_cast<std::size_t>(below(static_cast<std::int64_t>(wrong.size())))] = true;
        std::string records;
        int first_channel = 0;
        for (int r = 0; r < count; ++r) {
            auto bad = [&](int place) { return wrong[static_cast<std::size_t>(r * places + place)]; };
            int channel = static_cast<int>(1 + below(17));
            if (r == 0)
                first_channel = channel;
            else if (channel == first_channel)
                channel = channel % 17 + 1;  // a second record of another channel
            const bool repeat = bad(places - 1);
            if (repeat && r == 1)
                channel = first_channel;
            const std::string channel_text = bad(0) ? (below(2) ? "0" : "18") : std::to_string(channel);
            std::string rec = "{\"Channel\":\"" + channel_text + "\"";
            std::vector<const char*> values;
            for (std::size_t k = 0; k < pools.size(); ++k)
                values.push_back(pick(bad(2 + static_cast<int>(k)) ? pools[k].bad : pools[k].good));
            // Trigger time over sample interval, in points (a bad value's point does not matter).
            const bool timed = !bad(2) && !bad(3);
            points(!bad(1), timed ? std::strtod(values[1], nullptr) / std::strtod(values[0], nullptr) : 0, &rec);
            for (std::size_t k = 0; k < pools.size(); ++k)
                rec += std::string(",\"") + pools[k].key + "\":\"" + values[k] + "\"";
            if (repeat && r == 0)
                rec += ",\"Invert\":\"0\"";  // a key given twice
            records += (r ? "," : "") + rec + "}";
        }
        const std::string text = "{\"CHANNEL_PARAM\":[" + records + "],\"DISPLAY_PARAM\":{\"Model\":\"TALVENOXA\"}}\r\n";
        WaveFileHead h;
        const bool accepted = parse_wave_head(text, h) > 0;
        EXPECT_EQ(accepted, valid) << text;
        (valid ? taken_valid : taken_invalid) += accepted;
    }
    EXPECT_EQ(taken_valid, 300);
    EXPECT_EQ(taken_invalid, 0);
    // The three heads the reader once took: reversed positions, the extreme positions, and
    // one channel's record a hundred times.
    const std::string rec = "{\"Channel\":\"1\",\"SampleRate\":\"800\",\"xStart\":\"S\",\"xEnd\":\"E\","
                            "\"xScale\":\"1000.0\",\"yZero\":\"2048\",\"yScale\":\"1000.0\",\"TriggerTime\":\"0\","
                            "\"Trigger\":\"5\",\"Invert\":\"0\",\"Depth\":\"1000\",\"Probe\":\"1X\",\"Unit\":\"V\","
                            "\"Color\":\"00FF00\"}";
    auto head = [&](const char* start, const char* end, int times) {
        std::string r = rec;
        r.replace(r.find("\"S\""), 3, std::string("\"") + start + "\"");
        r.replace(r.find("\"E\""), 3, std::string("\"") + end + "\"");
        std::string all;
        for (int i = 0; i < times; ++i)
            all += (i ? "," : "") + r;
        return "{\"CHANNEL_PARAM\":[" + all + "]}\r\n";
    };
    WaveFileHead h;
    EXPECT_GT(parse_wave_head(head("0", "1000", 1), h), 0);
    EXPECT_EQ(parse_wave_head(head("10000", "0", 1), h), -5);
    EXPECT_EQ(parse_wave_head(head("1000", "1000", 1), h), -5);
    EXPECT_EQ(parse_wave_head(head("-9223372036854775808", "9223372036854775807", 1), h), -5);
    EXPECT_EQ(parse_wave_head(head("0", "1000", 100), h), -5);
    std::string twice = head("0", "1000", 1);
    twice.insert(twice.rfind('}'), ",\"CHANNEL_PARAM\":[]");
    EXPECT_EQ(parse_wave_head(twice, h), -2) << "the channel list given twice";
}

TEST_F(WaveFiles, CompressedBlockRestores) {
    std::vector<float> codes(5000);
    for (std::size_t i = 0; i < codes.size(); ++i)
        codes[i] = static_cast<float>(i % 300);
    WF_DataHead d = WF_DataHead::for_dat(0);
    d.bytes[1] = 1;
    std::vector<std::uint8_t> block;
    const std::size_t n = gen_wave_data(block, codes.data(), codes.size(), d);
    ASSERT_GT(n, 0u);
    ASSERT_LT(n, codes.size() * 2) << "smaller than the plain block";
    std::vector<std::uint8_t> all(d.bytes, d.bytes + 96);
    all.insert(all.end(), block.begin(), block.end());
    WaveFileHead h;
    h.channels.resize(1);
    h.channels[0].depth = 5000;
    std::vector<float> out(kWaveReadFloats);
    ASSERT_EQ(check_wave_block(all.data(), all.size(), out.data(), out.size() * 4, h), 5000);
    h.channels[0].depth = 4999;
    EXPECT_EQ(check_wave_block(all.data(), all.size(), out.data(), out.size() * 4, h), -4) << "one point more";
    EXPECT_EQ(out[299], 299.0f);
    EXPECT_EQ(out[4999], codes[4999]);
}

TEST_F(WaveFiles, BsvHeadOfAOneVoltChannel) {
    std::vector<float> codes(1000);
    for (int i = 0; i < 1000; ++i)
        codes[i] = 1000.0f + 2000.0f * static_cast<float>((i * 7) % 1000) / 999.0f;
    codes[500] = 1000.0f;
    codes[501] = 3000.0f;
    fill(0, codes, 1000);
    ASSERT_EQ(save_wave_bsv(dir, "a.bsv", 0), 0);
    const std::string f = read("a.bsv");
    for (const char* line : {"VPP:4.000000\r\n", "OFFSET:0.000000\r\n", "CHANNEL:0\r\n", "RATEPOS:0.091556\r\n",
                             "RATENEG:0.091556\r\n", "MAX:32766\r\n", "MIN:10922\r\n", "[DATA]:1000\r\n"})
        EXPECT_NE(f.find(line), std::string::npos) << line;
    EXPECT_EQ(f.size() - (f.find("[DATA]:1000\r\n") + 13), 2000u);

    wave_export_io().cursor_range = [](int, std::int16_t* a, std::int16_t* b) {
        *a = 900;
        *b = 1200;
        return true;
    };
    EXPECT_EQ(save_wave_bsv(dir, "c.bsv", 0), -1);
    wave_export_io().cursor_range = nullptr;

    ASSERT_TRUE(LoadingBar::instance().start(1, 0));
    EXPECT_EQ(save_wave_bsv(dir, "busy.bsv", 0), -1) << "a busy bar is no success";
    EXPECT_FALSE(std::filesystem::exists(dir + "/busy.bsv"));
    LoadingBar::instance().finish();
    EXPECT_EQ(save_wave_bsv(dir + "/missing", "x.bsv", 0), -3);
}

TEST_F(WaveFiles, WritesThroughALinkOutOfTheRootAreRefused) {
    fill(0, std::vector<float>(1000, 2048.0f), 1000);
    const std::string outside = root.path() + "-outside";
    std::filesystem::create_directories(outside);
    std::filesystem::create_directory_symlink(outside, dir + "/out");
    EXPECT_EQ(save_wave_bsv(dir + "/out", "x.bsv", 0), -1);
    EXPECT_TRUE(std::filesystem::is_empty(outside));
    std::filesystem::remove_all(outside);
}

TEST_F(WaveFiles, AnalogCsvRowsHeaderAndCancel) {
    fill(0, std::vector<float>(10, 2048.0f), 1000);
    fill(1, std::vector<float>(10, 2048.0f), 1000);
    const std::int64_t depth = 60000;
    wave_export_io().depth = [depth](int) { return depth; };
    // The simulated signal: code = 2048 + (i % 500) - 250.
    wave_export_io().read_analog = [](int, int count, std::int64_t off, std::uint16_t* out) {
        for (int k = 0; k < count; ++k)
            out[k] = static_cast<std::uint16_t>(2048 + (off + k) % 500 - 250);
        return count;
    };
    std::atomic<bool> go{true};
    get_y_controller()->set_channel_active(1, false);
    ASSERT_EQ(save_wave_csv(dir, "a.csv", {0, 1}, &go), 0);
    std::string f = read("a.csv");
    ASSERT_EQ(f.substr(0, 3), "\xEF\xBB\xBF");
    auto l = lines(f.substr(3));
    ASSERT_EQ(l.size(), 11u + depth);
    EXPECT_EQ(l[0], "yGrid:8,");
    EXPECT_EQ(l[3].substr(0, 6), "Color:");
    EXPECT_EQ(l[3], "Color:ffff00,Color:000000,") << "CH1's own colour, then the off channel";
    EXPECT_NE(l[9].find("Data points:60000,Data points:0,"), std::string::npos);
    EXPECT_EQ(l[10], "Channel:1,Channel:2,");
    // Row 300: code 2098 -> +50 codes at 1 V/div = 0.1 V.
    const double v = std::strtod(l[11 + 300].c_str(), nullptr);
    EXPECT_NEAR(v, 0.1, 1.0 / 500) << l[11 + 300];
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(restarts, 1);

    kel_storage_control::instance().set_save_csv_time_en(true, false);
    ASSERT_EQ(save_wave_csv(dir, "t.csv", {0}, &go), 0);
    l = lines(read("t.csv").substr(3));
    EXPECT_EQ(l[3].substr(0, 14), "Time(S),Color:");
    EXPECT_EQ(l[4][0], ',');
    EXPECT_NE(l[11].find(','), std::string::npos) << "time cell first";

    // Cancel after the first chunk: 1, the acquisition running again, and the name as it was
    // (here: no file), never a file cut after that chunk.
    int chunks = 0;
    wave_export_io().read_analog = [&](int, int count, std::int64_t, std::uint16_t* out) {
        std::fill_n(out, count, 2048);
        if (++chunks == 1)
            go = false;
        return count;
    };
    kel_storage_control::instance().set_save_csv_time_en(false, false);
    EXPECT_EQ(save_wave_csv(dir, "c.csv", {0}, &go), 1);
    EXPECT_FALSE(std::filesystem::exists(dir + "/c.csv"));
    EXPECT_FALSE(std::filesystem::exists(dir + "/c.csv.~new"));
    EXPECT_EQ(restarts, 3);
}

TEST_F(WaveFiles, CsvSavesLetAWaitingTapInAndItsCancelEndsTheJob) {
    // An input thread takes "mtxMainThread" before it looks at a tap. A tap on the progress
    // box's Cancel during a long CSV save comes while the writer reads; its box deletion
    // removes the job while that thread holds the lock. The writer lets it in between two
    // chunks, ends without waiting for the lock again, and the removal cleans up and frees
    // the job's name. A settings change let in that way that cleared the record fails the save.
    const std::int64_t depth = 40 * std::int64_t{kExportChunk};
    fill(0, std::vector<float>(10, 2048.0f), 1000);
    wave_export_io().depth = [depth](int) { return depth; };
    wave_export_io().digital_bytes = [](bool* lo, bool* hi) { *lo = *hi = true; };
    std::promise<void> reading;
    int chunks = 0;
    auto first_read = [&] {
        if (chunks++ == 0) {
            reading.set_value();
            // The tap's thread waits for the lock now.
            EXPECT_TRUE(osc::test::eventually([] { return mtxMainThread.waiting() == 1; }));
        }
    };
    wave_export_io().read_analog = [&](int, int count, std::int64_t, std::uint16_t* out) {
        std::fill_n(out, count, 2048);
        first_read();
        return count;
    };
    wave_export_io().read_digital = [&](std::uint32_t* out, int n) {
        std::fill_n(out, n, 0x0101u);
        first_read();
        return true;
    };
    enum class Tap { cancel, clear_record };
    struct Case {
        const char* what;
        Tap tap;
        std::function<int(std::atomic<bool>*)> save;
        int result;
        int direct_restarts;  // under the writer's lock, else by the acquisition thread
    };
    const Case cases[] = {
        {"analog cancelled", Tap::cancel, [&](std::atomic<bool>* go) { return save_wave_csv(dir, "x.csv", {0}, go); }, 1, 0},
        {"digital cancelled", Tap::cancel, [&](std::atomic<bool>* go) { return save_digital_csv(dir, "x.csv", go); }, 1, 0},
        {"analog record cleared", Tap::clear_record, [&](std::atomic<bool>* go) { return save_wave_csv(dir, "x.csv", {0}, go); }, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fill(0, std::vector<float>(10, 2048.0f), 1000);
        reading = std::promise<void>();
        chunks = 0;
        stops = restarts = 0;
        long_task tasks;  // driven by the test: run_once on a worker of its own
        int result = 99;
        bool stopped = false;
        long_task_item job;
        job.run = [&](std::atomic<bool>* go) { result = c.save(go); };
        job.stop = [&] {
            stopped = true;
            remove_regular_file(dir + "/x.csv");
        };
        ASSERT_TRUE(tasks.add_task(kWaveSaveTask, std::move(job)));
        std::future<void> started = reading.get_future();
        std::thread worker([&] { tasks.run_once(); });
        ASSERT_EQ(started.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        bool in_time = false;
        {
            named_lock<timed_recursive_mutex> input(mtxMainThread, "mtxMainThread", "test input");
            in_time = tasks.contains(kWaveSaveTask);  // the job still runs
            if (c.tap == Tap::cancel)
                tasks.remove_task(kWaveSaveTask);
            else
                ctl->set_data_valid(0, false);
        }
        worker.join();
        EXPECT_TRUE(in_time) << "the tap got in only after the save";
        EXPECT_EQ(result, c.result);
        EXPECT_LT(chunks, 40);
        EXPECT_EQ(stops, 1);
        EXPECT_EQ(restarts, c.direct_restarts);
        deferred_actions().run_pending();
        EXPECT_EQ(restarts, 1) << "the acquisition runs again";
        EXPECT_FALSE(acquisition_memory_lent());
        EXPECT_FALSE(std::filesystem::exists(dir + "/x.csv"));
        if (c.tap == Tap::cancel) {
            EXPECT_TRUE(stopped) << "the removal cleaned up";
            EXPECT_FALSE(tasks.contains(kWaveSaveTask));
            EXPECT_TRUE(tasks.add_task(kWaveSaveTask, long_task_item{})) << "a second save can be registered";
        }
    }
}

TEST_F(WaveFiles, AnalogCsvWaitsForTheRecordOfTheCurrentSettings) {
    // A run request cleared CH1's record: its data settings already follow the new time base
    // while the memory holds the old acquisition, and reading the new depth there gave rows of
    // filler. A stopped acquisition brings no new record: the export fails and reads nothing.
    fill(0, std::vector<float>(10, 2048.0f), 1000);
    ctl->set_data_valid(0, false);
    ctl->set_acq_status(0, false);
    wave_export_io().depth = [](int) { return 30000; };
    int reads = 0;
    wave_export_io().read_analog = [&](int, int count, std::int64_t, std::uint16_t* out) {
        std::fill_n(out, count, 2548);
        ++reads;
        return count;
    };
    std::atomic<bool> go{true};
    EXPECT_EQ(save_wave_csv(dir, "n.csv", {0}, &go), kSaveNoRecord);
    EXPECT_EQ(reads, 0);
    EXPECT_FALSE(std::filesystem::exists(dir + "/n.csv"));

    // Running: the export waits for the acquisition thread's next record, then writes it.
    ctl->set_acq_status(1, false);
    std::thread acquisition([this] {
        osc::sleep_ms(50);
        named_lock<timed_recursive_mutex> lk(mtxMainThread, "mtxMainThread", "test acquisition");
        ctl->set_data_valid(0, true);
    });
    EXPECT_EQ(save_wave_csv(dir, "r.csv", {0}, &go), 0);
    acquisition.join();
    const auto l = lines(read("r.csv").substr(3));
    ASSERT_EQ(l.size(), 11u + 30000);
    EXPECT_EQ(l[11], "1.000000000e+00");
}

TEST_F(WaveFiles, DatBsvAndDigitalCsvWaitForTheRecordOfTheCurrentSettings) {
    // The same gap as the analog CSV: after a run request the memory still holds the old
    // acquisition (or nothing) while the data settings follow the new one. The digital
    // record comes with the acquisition that gives the analog channels theirs.
    wave_export_io().depth = [](int) { return 3; };
    wave_export_io().digital_bytes = [](bool* lo, bool* hi) { *lo = *hi = true; };
    int digital_reads = 0;
    wave_export_io().read_digital = [&](std::uint32_t* out, int n) {
        std::fill_n(out, n, 0x0001u);
        ++digital_reads;
        return true;
    };
    std::atomic<bool> go{true};
    struct Writer {
        const char* name;
        std::function<int(const std::string&)> save;
    };
    const Writer writers[] = {
        {"w.dat", [&](const std::string& n) { return save_wave_dat(dir, n, 0); }},
        {"w.bsv", [&](const std::string& n) { return save_wave_bsv(dir, n, 0); }},
        {"d.csv", [&](const std::string& n) { return save_digital_csv(dir, n, &go); }},
    };
    for (const Writer& w : writers) {
        fill(0, std::vector<float>(1000, 2548.0f), 1000);
        ctl->set_data_valid(0, false);
        ctl->set_acq_status(0, false);
        digital_reads = 0;
        EXPECT_EQ(w.save(std::string("stopped-") + w.name), kSaveNoRecord) << w.name;
        EXPECT_FALSE(std::filesystem::exists(dir + "/stopped-" + w.name)) << w.name;
        EXPECT_EQ(digital_reads, 0) << w.name;

        // Running: the writer waits for the acquisition thread's next record, then writes it.
        ctl->set_acq_status(1, false);
        std::atomic<bool> landed{false};
        std::thread acquisition([&] {
            osc::sleep_ms(50);
            named_lock<timed_recursive_mutex> lk(mtxMainThread, "mtxMainThread", "test acquisition");
            ctl->set_data_valid(0, true);
            landed = true;
        });
        EXPECT_EQ(w.save(std::string("run-") + w.name), 0) << w.name;
        EXPECT_TRUE(landed.load()) << w.name << ": written before the record was there";
        acquisition.join();
        EXPECT_TRUE(std::filesystem::exists(dir + "/run-" + w.name)) << w.name;
    }
    const std::string bsv = read("run-w.bsv");
    EXPECT_NE(bsv.find("[DATA]:1000\r\n"), std::string::npos);
    EXPECT_EQ(lines(read("run-d.csv").substr(3)).size(), 4u);
}

TEST_F(WaveFiles, MathAndSampleTexts) {
    links.type[0] = 2;
    get_y_controller()->set_channel_active(4, true);
    DATA_ZOOM_INFO* r = ctl->get_main_disp_info(4);
    r->bValid = 1;
    r->Left = 0;
    r->Right = 1000;
    std::atomic<bool> go{true};
    EXPECT_EQ(save_wave_csv(dir, "m.csv", {4}, &go), 0);
    EXPECT_EQ(lines(read("m.csv").substr(3)).size(), 11u + 1250);

    EXPECT_EQ(format_sample_value(0, true, 4096.0f), "----------,");
    EXPECT_EQ(format_sample_value(0, false, 5000.0f), "----------");
    fill(0, {2048.0f}, 1000);
    EXPECT_EQ(format_sample_value(0, false, 2548.0f), "1.000000000e+00");
}

TEST_F(WaveFiles, DigitalCsvHighByteOnlyAndOverwrite) {
    ctl->set_data_valid(0, true); // the acquisition's record is there
    wave_export_io().depth = [](int) { return 3; };
    wave_export_io().digital_bytes = [](bool* lo, bool* hi) {
        *lo = false;
        *hi = true;
    };
    wave_export_io().read_digital = [](std::uint32_t* out, int n) {
        for (int i = 0; i < n; ++i)
            out[i] = 0x0100u << i;
        return true;
    };
    std::atomic<bool> go{true};
    ASSERT_EQ(save_digital_csv(dir, "d.csv", &go), 0);
    ASSERT_EQ(save_digital_csv(dir, "d.csv", &go), 0);
    const auto l = lines(read("d.csv").substr(3));
    ASSERT_EQ(l.size(), 4u) << "an overwrite replaces the file";
    EXPECT_EQ(l[0], "Digital,D8,D9,D10,D11,D12,D13,D14,D15,");
    EXPECT_EQ(l[1], "0,1,0,0,0,0,0,0,0,");
    EXPECT_EQ(l[2], "1,0,1,0,0,0,0,0,0,");
    EXPECT_EQ(save_digital_csv(dir + "/missing", "d.csv", &go), -3);
}

TEST_F(WaveFiles, SaverNamesAndSources) {
    auto& sc = kel_storage_control::instance();
    sc.set_wave_save_path("Local:/wave", 12, false);
    sc.set_wave_save_name("wave", 5, false);
    sc.set_data_source(1, false);
    const std::string real = root.host("/run/media/mmcblk0p8/storage/wave");
    std::filesystem::create_directories(real);
    std::ofstream(real + "/wave.csv") << "x";
    std::ofstream(real + "/wave_3.csv") << "x";
    SaveTarget t;
    sc.set_wave_name_suffix(0, false);
    ASSERT_EQ(prepare_wave_target(t), 0);
    EXPECT_EQ(t.final_name, "wave_4.csv");

    setenv("TZ", "UTC", 1);
    tzset();
    std::tm tm{};
    tm.tm_year = 124;
    tm.tm_mon = 4;
    tm.tm_mday = 3;
    tm.tm_hour = 14;
    tm.tm_min = 5;
    tm.tm_sec = 9;
    osc::set_wall_time(timegm(&tm));
    sc.set_wave_name_suffix(1, false);
    ASSERT_EQ(prepare_wave_target(t), 0);
    EXPECT_EQ(t.final_name, "wave_20240503_140509.csv");

    // Only WAVE.dat there: a confirmed overwrite writes an indexed name instead.
    sc.set_data_source(0, false);
    sc.set_wave_name_suffix(2, false);
    std::ofstream(real + "/WAVE.dat") << "x";
    ASSERT_EQ(prepare_wave_target(t), 0);
    EXPECT_EQ(t.final_name, "wave.dat");
    settle_overwrite_name(t);
    EXPECT_NE(t.final_name, "wave.dat");
    EXPECT_NE(t.final_name, "WAVE.dat");

    for (const char* bad : {"..", ".", "a/b"}) {
        sc.set_wave_save_name(bad, static_cast<unsigned>(std::strlen(bad) + 1), false);
        EXPECT_EQ(prepare_wave_target(t), kPromptSaveFail) << bad;
    }
    sc.set_wave_save_name("", 1, false);
    EXPECT_EQ(prepare_wave_target(t), kPromptNameEmpty) << "no \".dat\" without a name";
    sc.set_wave_save_name("wave", 5, false);
    sc.set_wave_save_path("", 1, false);
    EXPECT_EQ(prepare_wave_target(t), kPromptPath);
    sc.set_wave_save_path("Local:/nowhere", 15, false);
    EXPECT_EQ(prepare_wave_target(t), kPromptPathMissing);

    get_y_controller()->set_channel_active(0, false);
    get_y_controller()->set_channel_active(1, true);
    get_y_controller()->set_channel_active(3, true);
    EXPECT_EQ(wave_source_channels(9), (std::vector<std::uint16_t>{1, 3}));
    EXPECT_EQ(check_wave_source(9), 0);
    EXPECT_EQ(check_wave_source(0), kPromptSourceOff);
    EXPECT_EQ(check_wave_source(8), kPromptSourceOff) << "digital channels absent";
    for (int c = 0; c < 4; ++c)
        get_y_controller()->set_channel_active(c, false);
    EXPECT_EQ(check_wave_source(9), kPromptSourceOff);
}

} // namespace
