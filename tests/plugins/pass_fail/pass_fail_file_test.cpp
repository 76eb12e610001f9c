#include "tests/plugins/pass_fail/pass_fail_rig.h"
#include "plugins/storage/storage.h"
#include "platform/sys_path.h"
#include "tests/support/temp_root.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>

namespace {

using R = PassFailRig;

std::string local(const std::string& name) {
    return osc::sys_path(STORAGE_LOCAL_ROOT) + "/wave/" + name;
}

PassFailTemplateRecord record(std::uint16_t head, std::uint16_t tail) {
    PassFailTemplateRecord r;
    std::memset(&r, 0, sizeof r);
    r.head = head;
    r.tail = tail;
    r.v_dot = 2;
    r.h_dot = 1;
    r.pulsewidth = 312.5f;
    r.threshold = 10;
    for (int i = 0; i < 1000; ++i) {
        r.source[i] = 1900;
        r.source[1000 + i] = 2100;
    }
    return r;
}

void write_raw(const std::string& path, const void* data, std::size_t n) {
    std::ofstream(path, std::ios::binary).write(static_cast<const char*>(data), static_cast<std::streamsize>(n));
}

std::string run(const std::string& cmd) {
    std::string out;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

struct FileTest : ::testing::Test {
    osc::test::TempRoot root;
    R rig;
    void SetUp() override { root.write("/run/media/mmcblk0p8/storage/wave/.keep", ""); }
};

TEST_F(FileTest, SuffixedNamesNeverOverwrite) {
    const auto rec = record(0x55AA, 0xAA55);
    char suffix[32] = {};
    ASSERT_EQ(write_template_file(local("a.tmp").c_str(), &rec, suffix), 0);
    EXPECT_STREQ(suffix, ".tmp");

    const struct {
        std::time_t t;
        const char* name;
    } cases[] = {{13 * 3600 + 5 * 60 + 7, "a_2157.tmp"}, {17 * 3600 + 30 * 60, "a_25300.tmp"}};
    for (const auto& c : cases) {
        rig.now = c.t;
        ASSERT_EQ(write_template_file(local("a.tmp").c_str(), &rec, suffix), 0);
        EXPECT_EQ(std::string("a") + suffix, c.name);
        EXPECT_TRUE(is_directory(osc::sys_path(STORAGE_LOCAL_ROOT)) && std::ifstream(local(c.name)).good());
    }
    // The same second again: a counter keeps the earlier file.
    rig.now = cases[0].t;
    ASSERT_EQ(write_template_file(local("a.tmp").c_str(), &rec, suffix), 0);
    EXPECT_STREQ(suffix, "_2157_1.tmp");
}

TEST_F(FileTest, SaveErrors) {
    const auto rec = record(0x55AA, 0xAA55);
    // A name that is the folder itself, or has nothing before its extension, writes nothing,
    // least of all a suffixed file beside the storage folder.
    const std::string storage = osc::sys_path(STORAGE_LOCAL_ROOT);
    write_raw(storage + "/.pf", &rec, sizeof rec);
    for (const std::string& p : {storage + "/.", storage + "/..", storage + "/.pf", local(".")}) {
        SCOPED_TRACE(p);
        EXPECT_EQ(write_template_file(p.c_str(), &rec, nullptr), -1);
    }
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(storage).parent_path()))
        EXPECT_EQ(e.path().extension(), "") << e.path();
    EXPECT_EQ(write_template_file(nullptr, &rec, nullptr), -1);
    EXPECT_EQ(write_template_file(local("none/x.tmp").c_str(), &rec, nullptr), 2);
    // Remote paths stay inside the storage roots.
    EXPECT_EQ(write_template_file((root.path() + "/x.tmp").c_str(), &rec, nullptr), -1);
    EXPECT_EQ(write_template_file(local("../../../../x.tmp").c_str(), &rec, nullptr), -1);
    EXPECT_EQ(load_template_file((root.path() + "/x.tmp").c_str()), -1);
    // A storage folder that links outside the root takes nothing there.
    const std::string outside = root.path() + "-outside";
    std::filesystem::create_directories(outside);
    std::filesystem::create_directory_symlink(outside, local("out"));
    EXPECT_EQ(write_template_file(local("out/x.tmp").c_str(), &rec, nullptr), -1);
    EXPECT_TRUE(std::filesystem::is_empty(outside));
    std::filesystem::remove_all(outside);
}

TEST_F(FileTest, MarksAndFieldsOnLoad) {
    auto ok = record(0x1234, 0xEDCB);
    ok.src = 0x0102;
    ok.pulsewidth = 10.0f;
    write_raw(local("ok.tmp"), &ok, sizeof ok);
    EXPECT_EQ(load_template_file(local("ok.tmp").c_str()), 0);
    EXPECT_EQ(rig.c().get_src(), 2);
    EXPECT_FLOAT_EQ(rig.c().GetPassFailPulseWidth(), 31.25f);
    EXPECT_EQ(rig.c().get_onoff(), 1);
    EXPECT_EQ(rig.c().get_v_dot(), 2);
    EXPECT_TRUE(rig.c().is_template_ready());
    EXPECT_FLOAT_EQ(rig.c().upper_envelope()[500], 2132.0f);
    EXPECT_FALSE(rig.c().importing());

    // Damaged inputs, one row each: a record whose settings lie outside their cells' ranges or
    // whose waveform holds values no display gives, a file far larger than any record, and
    // names that are no file at all. Each is refused whole and reported; nothing is applied, and
    // nothing waits (a FIFO has no writer here).
    const std::string good(reinterpret_cast<const char*>(&ok), sizeof ok);
    using Make = std::function<void(const std::string&)>;
    auto spoiled = [&](void (*spoil)(PassFailTemplateRecord&)) -> Make {
        return [&ok, spoil](const std::string& path) {
            auto r = ok;
            r.threshold = 77;
            spoil(r);
            write_raw(path, &r, sizeof r);
        };
    };
    auto bytes = [](const std::string& b) -> Make {
        return [b](const std::string& path) { write_raw(path, b.data(), b.size()); };
    };
    const struct {
        const char* what;
        Make make;
    } damaged[] = {
        {"width too large", spoiled([](PassFailTemplateRecord& r) { r.pulsewidth = 2e9f; })},
        {"width not a number", spoiled([](PassFailTemplateRecord& r) { r.pulsewidth = NAN; })},
        {"v_dot 0", spoiled([](PassFailTemplateRecord& r) { r.v_dot = 0; })},
        {"h_dot 51", spoiled([](PassFailTemplateRecord& r) { r.h_dot = 51; })},
        {"threshold 0", spoiled([](PassFailTemplateRecord& r) { r.threshold = 0; })},
        {"threshold all ones", spoiled([](PassFailTemplateRecord& r) { r.threshold = -1; })},
        {"template source 6", spoiled([](PassFailTemplateRecord& r) { r.templatesrc = 6; })},
        {"source channel 4", spoiled([](PassFailTemplateRecord& r) { r.src = 4; })},
        {"stop type all ones", spoiled([](PassFailTemplateRecord& r) { r.stop_type = 0xFFFF; })},
        {"a waveform value that is not a number", spoiled([](PassFailTemplateRecord& r) { r.source[500] = NAN; })},
        {"an infinite waveform value", spoiled([](PassFailTemplateRecord& r) { r.source[1999] = -INFINITY; })},
        {"a waveform value no display reaches", spoiled([](PassFailTemplateRecord& r) { r.source[1500] = 3e38f; })},
        {"60 MiB after the record (sparse)",
         [&good](const std::string& path) {
             write_raw(path, good.data(), good.size());
             std::filesystem::resize_file(path, good.size() + (60u << 20));
         }},
        {"a folder of that name", [](const std::string& path) { std::filesystem::create_directory(path); }},
        {"a FIFO of that name", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
    };
    for (const auto& d : damaged) {
        SCOPED_TRACE(d.what);
        const std::string path = local("damaged.tmp");
        std::filesystem::remove_all(path);
        d.make(path);
        rig.prompts.clear();
        EXPECT_EQ(load_template_file(path.c_str()), -1);
        EXPECT_EQ(rig.prompts, std::vector<int>{72});
        EXPECT_NE(rig.c().get_threshold(), 77);
        EXPECT_FLOAT_EQ(rig.c().GetPassFailPulseWidth(), 31.25f);
    }
    std::filesystem::remove_all(local("damaged.tmp"));

    // The record is the file's first 8036 bytes: what follows it is not read.
    for (const std::string& after : {std::string("x"), std::string(4096, '\xFF')}) {
        SCOPED_TRACE(after.size());
        auto r = ok;
        r.threshold = 55;
        const std::string longer = std::string(reinterpret_cast<const char*>(&r), sizeof r) + after;
        write_raw(local("longer.tmp"), longer.data(), longer.size());
        rig.prompts.clear();
        EXPECT_EQ(load_template_file(local("longer.tmp").c_str()), 0);
        EXPECT_EQ(rig.c().get_threshold(), 55);
        rig.c().set_threshold(1);
    }

    // A column without data (FLT_MAX, as the display leaves it) is no damage.
    ok.source[500] = FLT_MAX;
    ok.source[1500] = FLT_MAX;
    write_raw(local("empty_column.tmp"), &ok, sizeof ok);
    EXPECT_EQ(load_template_file(local("empty_column.tmp").c_str()), 0);
    EXPECT_GT(rig.c().template_source()[500], 4090.0f);

    rig.prompts.clear();
    const auto bad = record(0x55AA, 0x55AA);
    write_raw(local("bad.tmp"), &bad, sizeof bad);
    EXPECT_EQ(load_template_file(local("bad.tmp").c_str()), -1);
    write_raw(local("short.tmp"), &ok, 100);
    EXPECT_EQ(load_template_file(local("short.tmp").c_str()), -1);
    EXPECT_EQ(rig.prompts, (std::vector<int>{72, 72}));

    // Refused in scan or roll mode: reported as a failure, nothing applied.
    rig.scan_roll = true;
    rig.prompts.clear();
    ok.threshold = 77;
    write_raw(local("roll.tmp"), &ok, sizeof ok);
    EXPECT_EQ(load_template_file(local("roll.tmp").c_str()), -1);
    EXPECT_EQ(rig.prompts, std::vector<int>{72});
    EXPECT_NE(rig.c().get_threshold(), 77);
}

TEST_F(FileTest, IndependentDecoderReadsAndWritesTheRecord) {
    rig.c().set_src(1);
    rig.c().set_threshold(1234);
    rig.c().set_pulse_width(500.0f);
    rig.fill(0, 1500, 2500);
    rig.c().create_template(false);
    PassFailTemplateRecord rec;
    ASSERT_TRUE(rig.c().export_template(&rec));
    ASSERT_EQ(write_template_file(local("x.tmp").c_str(), &rec, nullptr), 0);

    const std::string script = root.path() + "/decode.py";
    std::ofstream(script) << R"(import struct, sys
fmt = '<8Hf4Hi2000f2H'
data = open(sys.argv[1], 'rb').read()
assert len(data) == struct.calcsize(fmt) == 8036, len(data)
v = struct.unpack(fmt, data)
print(hex(v[0]), v[1], v[5], v[8], v[13], v[14], v[14 + 999], v[14 + 1000], hex(v[2014]))
r = list(v)
r[1] = 3; r[13] = 42; r[8] = 1000.0
open(sys.argv[2], 'wb').write(struct.pack(fmt, *r))
)";
    const std::string out = run("python3 " + script + " " + local("x.tmp") + " " + local("py.tmp"));
    EXPECT_EQ(out, "0x55aa 1 1 500.0 1234 1500.0 1500.0 2500.0 0xaa55\n");
    ASSERT_EQ(load_template_file(local("py.tmp").c_str()), 0);
    EXPECT_EQ(rig.c().get_src(), 3);
    EXPECT_EQ(rig.c().get_threshold(), 42);
    EXPECT_FLOAT_EQ(rig.c().GetPassFailPulseWidth(), 1000.0f);
}

} // namespace
