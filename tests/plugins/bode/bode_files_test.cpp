// The Bode settings file: export, loading back, the reader's refusals and partial files, and
// the PDF report checked by independent tools.
#include "tests/plugins/bode/bode_rig.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

using namespace bode_test;

namespace {

constexpr const char* kLocal = "/run/media/mmcblk0p8/storage";

std::string read_file(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void write_file(const std::string& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary);
    f << text;
}

std::string run(const std::string& cmd) {
    std::string out;
    if (std::FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        pclose(p);
    }
    return out;
}

class BodeFiles : public ::testing::Test {
protected:
    void SetUp() override {
        fresh();
        std::filesystem::remove_all(host(kLocal));
        std::filesystem::create_directories(host(kLocal));
        m.set_save_file_name("sweep", 5, false);
        m.set_save_file_path("Local", 5, false);
    }
    // Three points and settings that differ from the defaults.
    void fill() {
        m.set_mode(0, false);
        m.set_scan_mode(true, false);
        m.set_start_rate_hz(1000, false);
        m.set_end_rate_hz(100000, false);
        m.set_scan_point(11, false);
        m.set_amplitude(3, 1.5, false);
        m.set_amplitude_base(300, false);
        m.set_src_lode(true, false);
        m.set_pm_pha(-120.5f, false);
        for (int i = 0; i < 3; ++i)
            *b.point(i) = bode_point{1000.0f * (i + 1), 0.5f, -1.5f * i, -10.0f * i};
        m.set_finish_point(3, false);
    }
    int load(const std::string& host_file) {
        const std::string display = "Local:/" + host_file;
        m.set_load_file(display.c_str(), static_cast<int>(display.size()), false);
        return b.load_text("", false);
    }
    bode_control& b = bode();
    bode_model& m = b.model();
};

TEST_F(BodeFiles, CsvRoundTrip) {
    fill();
    ASSERT_EQ(b.save_csv(), 0);
    const std::string path = host(kLocal) + "/sweep.csv";
    const std::string text = read_file(path);
    ASSERT_EQ(text.substr(0, 7), "\xEF\xBB\xBF" "Bode");
    EXPECT_NE(text.find("amplitude[3]:1.500000\n"), std::string::npos);
    EXPECT_NE(text.find("amplitudeBase:300\n"), std::string::npos);
    EXPECT_NE(text.find("index:,freq:,amp:,gain:,phase:\n1,"), std::string::npos);
    EXPECT_NE(text.find("\n2,2000.000000,0.500000,-1.500000,-10.000000\n"), std::string::npos);
    // Python's csv module reads the rows after the header.
    const std::string rows = run("/usr/bin/python3 -c \"import csv,sys; r=list(csv.reader(open(sys.argv[1], "
                                 "encoding='utf-8-sig'))); i=r.index(['index:','freq:','amp:','gain:','phase:']); "
                                 "print(len(r[i+1:]), r[-1][1])\" " + path);
    EXPECT_EQ(rows, "3 3000.000000\n");

    // A second export of the same name gets the index suffix.
    ASSERT_EQ(b.save_csv(), 0);
    EXPECT_TRUE(std::filesystem::exists(host(kLocal) + "/sweep_1.csv"));

    fresh();
    last_prompt();
    EXPECT_EQ(load("sweep.csv"), 0);
    EXPECT_EQ(last_prompt(), prompt_text(27));
    EXPECT_TRUE(m.get_scan_mode());
    EXPECT_EQ(m.get_start_rate_hz(), 1000);
    EXPECT_EQ(m.get_end_rate_hz(), 100000);
    EXPECT_EQ(m.get_scan_point(), 11);
    EXPECT_DOUBLE_EQ(m.get_amplitude(3), 1.5);
    EXPECT_EQ(m.get_amplitude_base(), 300);
    EXPECT_TRUE(m.get_src_lode());
    EXPECT_FLOAT_EQ(m.get_pm_pha(), -120.5f);
    EXPECT_EQ(m.get_finish_point(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(b.point(i)->freq_hz, 1000.0f * (i + 1));
        EXPECT_FLOAT_EQ(b.point(i)->gain_db, -1.5f * i);
        EXPECT_FLOAT_EQ(b.point(i)->phase_deg, -10.0f * i);
    }
}

TEST_F(BodeFiles, InputOverOutputLeavesThePhaseOut) {
    fill();
    m.set_mode(1, false);
    ASSERT_EQ(b.save_csv(), 0);
    const std::string text = read_file(host(kLocal) + "/sweep.csv");
    EXPECT_EQ(text.find("phaseBase"), std::string::npos);
    EXPECT_NE(text.find("index:,freq:,amp:,gain:\n1,1000.000000,0.500000,-0.000000,\n"), std::string::npos);
}

// One row per file: refused ones (no byte-order mark; damaged ones, whose values their cells
// cannot hold or whose rows hold numbers that are not ones, refused before anything of them is
// applied; names that are no file or a file larger than the format makes) and partial ones.
TEST_F(BodeFiles, ReaderRefusesAndReadsPartialFiles) {
    const std::string dir = host(kLocal);
    const std::string head = "\xEF\xBB\xBF" "Bode\nMode:0\nstartRate:1000\n";
    const std::string rows = "index:,freq:,amp:,gain:,phase:\n1,10.0,1,2,3\n2,20.0,1,2,3\n";
    struct Case {
        const char* name;
        std::string text;
        int result, prompt, finish, loaded;
        void (*make)(const std::string& path) = nullptr;
    } cases[] = {
        {"finish point -1", head + "finishPoint:-1\n" + rows, -1, 94, 0, 0},
        {"finish point beyond the table", head + "finishPoint:1003\n" + rows, -1, 94, 0, 0},
        {"fixed amplitude not a number", head + "amplitudeFixed:nan\nfinishPoint:2\n" + rows, -1, 94, 0, 0},
        {"decade amplitude beyond its range", head + "amplitude[3]:60.000000\nfinishPoint:2\n" + rows, -1, 94, 0, 0},
        {"start rate with a fraction", head + "scanPoint:5.5\nfinishPoint:2\n" + rows, -1, 94, 0, 0},
        {"margin infinite", head + "gmAmp:inf\nfinishPoint:2\n" + rows, -1, 94, 0, 0},
        {"a number with garbage after it", head + "finishPoint:2x\n" + rows, -1, 94, 0, 0},
        {"a row of values that are not numbers",
         head + "finishPoint:2\nindex:,freq:,amp:,gain:,phase:\n1,nan,1,2,3\n2,20.0,nan,2,3\n", -1, 94, 0, 0},
        {"a NUL byte", head + "finishPoint:2\n" + rows + std::string(1, '\0'), -1, 94, 0, 0},
        {"a folder of that name", "", -1, 94, 0, 0, [](const std::string& p) { std::filesystem::create_directory(p); }},
        {"a FIFO of that name", "", -1, 94, 0, 0, [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"larger than the format makes (sparse)", "", -1, 94, 0, 0,
         [](const std::string& p) {
             write_file(p, "\xEF\xBB\xBF" "Bode\nfinishPoint:1\n");
             std::filesystem::resize_file(p, 64u << 20);
         }},
        {"no_byte_order_mark", "Bode\nMode:0\nfinishPoint:1\n", -1, 94, 0, 0},
        {"last_row_without_line_end",
         "\xEF\xBB\xBF" "Bode\nfinishPoint:2\nindex:,freq:,amp:,gain:,phase:\n1,10.0,1,2,3\n2,20.0,1,2,3", -1, 72, 2, 2},
        {"ten_announced_eight_rows",
         "\xEF\xBB\xBF" "Bode\nfinishPoint:10\nindex:,freq:,amp:,gain:,phase:\n1,10,1,1,1\n2,20,1,1,1\n3,30,1,1,1\n"
         "4,40,1,1,1\n5,50,1,1,1\n6,60,1,1,1\n7,70,1,1,1\n8,80,1,1,1\n",
         0, 27, 10, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        for (int i = 0; i < 10; ++i)
            b.point(i)->freq_hz = -1;
        std::filesystem::remove_all(dir + "/in.csv");
        if (c.make)
            c.make(dir + "/in.csv");
        else
            write_file(dir + "/in.csv", c.text);
        EXPECT_EQ(load("in.csv"), c.result);
        EXPECT_EQ(last_prompt(), prompt_text(c.prompt));
        EXPECT_EQ(m.get_finish_point(), c.finish);
        for (int i = 0; i < 10; ++i)
            EXPECT_FLOAT_EQ(b.point(i)->freq_hz, i < c.loaded ? 10.0f * (i + 1) : -1.0f) << i;
    }
    fresh();
    EXPECT_EQ(load("missing.csv"), -1);
    EXPECT_EQ(last_prompt(), prompt_text(79));
}

TEST_F(BodeFiles, PdfReportShowsSettingsAndRows) {
    if (std::system("command -v qpdf >/dev/null && command -v pdftotext >/dev/null") != 0)
        GTEST_SKIP() << "qpdf or pdftotext missing";
    fill();
    ASSERT_EQ(b.save_pdf(), 0);
    const std::string path = host(kLocal) + "/sweep.pdf";
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    EXPECT_NE(run("qpdf --check " + path + " 2>&1").find("No syntax or stream encoding errors"), std::string::npos);
    // The picture and settings page and one page of rows, no blank page among them.
    EXPECT_NE(run("pdfinfo " + path).find("\nPages:           2\n"), std::string::npos) << run("pdfinfo " + path);
    const std::string text = run("pdftotext -layout " + path + " -");
    EXPECT_NE(text.find("Start frequency"), std::string::npos);
    EXPECT_NE(text.find("1000 Hz"), std::string::npos);
    // The display table's labels are the display window's captions of the same settings.
    EXPECT_NE(text.find("Phase scale"), std::string::npos);
    EXPECT_EQ(text.find("Automatic"), std::string::npos);
    EXPECT_EQ(text.find("Phase trace"), std::string::npos);
    EXPECT_NE(text.find("2000.000000Hz"), std::string::npos);
    EXPECT_NE(text.find("1/1"), std::string::npos);
}

} // namespace
