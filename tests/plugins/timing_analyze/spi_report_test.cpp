// The SPI reports checked with the tools a reader would use: python3's csv on the CSV,
// pdfinfo, pdftotext and qpdf on the PDF, python3's base64 and pngcheck on the HTML's
// pictures; the screenshots come from a fake screen that writes a small PNG.
#include "plugins/timing_analyze/spi_analyzer/SPI_Analyzer.h"
#include "runtime_utils/base64.h"
#include "tests/support/temp_root.h"
#include "plugins/libHaru/usr_pdf.h"

#include "tests/plugins/timing_analyze/command_output.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <sys/stat.h>

namespace {

// A valid 1 x 1 PNG.
constexpr const char* kPng =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==";

std::string run(const std::string& cmd) { return command_output(cmd); }

std::string read_report(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void write_png(const std::string& path) {
    std::uint8_t bytes[128];
    const int n = base64_decode_buffer(kPng, bytes);
    run("mkdir -p \"$(dirname '" + path + "')\"");
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes), n);
}

struct SpiReport : testing::Test {
    osc::test::TempRoot root;
    SPI_Analyzer& a = *SPI_Analyzer::instance();
    SpiAnalyzerLinks saved;
    SpiReportLinks saved_report;
    std::string dir;
    std::vector<std::string> setups;
    int settled_ms = 0;

    void SetUp() override {
        saved = spi_analyzer_links();
        saved_report = spi_analyzer_report_links();
        a.clear();
        dir = root.path() + "/reports";
        // The report's font, as the runtime root provides it.
        const std::string font = root.host(usr_pdf::kFontPath);
        std::filesystem::create_directories(std::filesystem::path(font).parent_path());
        std::filesystem::copy_file("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", font);
        ::mkdir(dir.c_str(), 0755);
        SpiAnalyzerLinks& l = spi_analyzer_links();
        SpiReportLinks& r = spi_analyzer_report_links();
        r.model_name = [] { return std::string("M<1&2>"); };
        r.serial_number = [] { return std::string("SN&<7"); };
        l.now = [] {
            std::tm tm{};
            tm.tm_year = 124;
            tm.tm_mon = 4;
            tm.tm_mday = 7;
            tm.tm_hour = 9;
            tm.tm_min = 5;
            tm.tm_isdst = -1;
            return std::mktime(&tm);
        };
        r.save_screen = [](const std::string& path) {
            write_png(path);
            return 0;
        };
        r.show_level = [this](int a_, int b_, double, double) { setups.push_back("level " + std::to_string(a_) + std::to_string(b_)); };
        r.show_time = [this](std::int64_t, std::int64_t, int a_, int b_, double, double) {
            setups.push_back("time " + std::to_string(a_) + std::to_string(b_));
        };
        l.settle = [this](int ms) { settled_ms += ms; };
        l.unit = [](int) { return std::uint8_t{0}; };
        l.analyze_running = [] { return true; };
    }
    void TearDown() override {
        spi_analyzer_links() = saved;
        spi_analyzer_report_links() = saved_report;
        a.clear();
        a.result_state = 0;
    }
    // A judged pass: tHIGH passes, rows found as asked.
    void judged(std::initializer_list<int> found_rows) {
        a.reset_result_texts();
        a.clear_work_lists();
        a.high_times = {{0, 10, 0, 8000, 8000}};
        a.GetResult();
        for (int r : found_rows)
            a.param_positions[static_cast<std::size_t>(r)].found = 1;
    }
};

TEST_F(SpiReport, NothingIsWrittenBeforeAPass) {
    a.result_state = 0;
    for (int type : {ANALYZE_FILE_CSV, ANALYZE_FILE_PDF, ANALYZE_FILE_HTML})
        EXPECT_EQ(a.save_report(type, dir, "r" + std::to_string(type), true), -1);
    EXPECT_EQ(run("ls -A " + dir), "");
    // Nor into a missing folder or over a folder of that name.
    judged({});
    EXPECT_EQ(a.save_report(ANALYZE_FILE_CSV, dir + "/none", "r.csv", false), -1);
    ::mkdir((dir + "/taken.csv").c_str(), 0755);
    EXPECT_EQ(a.save_report(ANALYZE_FILE_CSV, dir, "taken.csv", false), -1);
    EXPECT_EQ(a.save_report(ANALYZE_FILE_HTML, dir, "taken.csv", false), -1);
}

TEST_F(SpiReport, TheCsvReadsBackWithPythonsCsv) {
    judged({});
    ASSERT_EQ(a.get_result_state(), 1);
    ASSERT_EQ(a.save_report(ANALYZE_FILE_CSV, dir, "r.csv", false), 0);
    const std::string t = read_report(dir + "/r.csv");
    EXPECT_EQ(t.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_NE(t.find("Date,2024/05/07 9:05\n"), std::string::npos);
    EXPECT_EQ(t.substr(t.size() - 30), "Edge:Rising,,TotalResult:,Pass");
    const std::string py = run("python3 -c \"import csv,sys; rows=list(csv.reader(open('" + dir +
                               "/r.csv', encoding='utf-8-sig'))); print(rows[0][0]); print(rows[8]); print(rows[-2][-1] == '' and "
                               "rows[-2][0]); print(rows[-1])\"");
    EXPECT_EQ(py, "SPI Timing Analysis\n['Index', 'Name', 'ParamMax', 'ParamMin', 'ValueMax', 'ValueMin', 'Value', 'Status', '']\n"
                  "7\n['Edge:Rising', '', 'TotalResult:', 'Pass']\n");
}

TEST_F(SpiReport, FivePicturesMakeAFourPagePdf) {
    judged({0, 8, 9, 10, 11});
    ASSERT_EQ(a.save_report(ANALYZE_FILE_PDF, dir, "r.pdf", true), 0);
    EXPECT_EQ(a.image_count, 5);
    EXPECT_EQ(settled_ms, 5000);
    EXPECT_EQ(setups.front(), "level 00");
    const std::string pdf = dir + "/r.pdf";
    const std::string info = run("pdfinfo " + pdf);
    EXPECT_NE(info.find("Pages:           4"), std::string::npos) << info;
    const std::string text = run("pdftotext " + pdf + " -");
    for (const char* s : {"1/4", "2/4", "3/4", "4/4", "3.Test Detials", "TotalResult:"})
        EXPECT_NE(text.find(s), std::string::npos) << s;
    EXPECT_NE(run("qpdf --check " + pdf).find("No syntax or stream encoding errors"), std::string::npos);
    struct stat st;
    ASSERT_EQ(::stat(pdf.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);

    // Nothing found: one page even with pictures asked for.
    judged({});
    for (auto& p : a.param_positions)
        p.found = 0;
    ASSERT_EQ(a.save_report(ANALYZE_FILE_PDF, dir, "one.pdf", true), 0);
    const std::string one = run("pdfinfo " + dir + "/one.pdf");
    EXPECT_NE(one.find("Pages:           1"), std::string::npos) << one;
}

// Words of page 1 of a PDF as pdftotext -bbox places them: text, top, bottom.
struct Word {
    std::string text;
    double top, bottom;
};
std::vector<Word> first_page_words(const std::string& pdf) {
    const std::string html = run("pdftotext -f 1 -l 1 -bbox " + pdf + " -");
    std::vector<Word> out;
    const std::regex word("<word xMin=\"[0-9.]+\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\">([^<]*)</word>");
    for (std::sregex_iterator it(html.begin(), html.end(), word), end; it != end; ++it)
        out.push_back({(*it)[3].str(), std::stod((*it)[1].str()), std::stod((*it)[2].str())});
    return out;
}

TEST_F(SpiReport, ThePdfKeepsItsTableWholeAndItsVerdictBelowIt) {
    spi_analyzer_report_links().chinese_texts = [] { return false; };
    judged({9});
    // A value long enough to wrap makes its row taller than the 18 points of one line.
    a.display_items[9].Value = "one two three four five six";
    ASSERT_EQ(a.save_report(ANALYZE_FILE_PDF, dir, "tall.pdf", true), 0);
    const std::string pdf = dir + "/tall.pdf";
    EXPECT_EQ(run("pdftotext " + pdf + " /dev/null"), "") << "pdftotext reads it without a warning";
    const std::vector<Word> words = first_page_words(pdf);
    const Word* foot = nullptr;
    for (const Word& w : words)
        if (w.text == "TotalResult:")
            foot = &w;
    ASSERT_NE(foot, nullptr);
    for (const Word& w : words) {
        if (std::abs(w.top - foot->top) < 0.5)
            continue; // the verdict line itself
        EXPECT_TRUE(w.bottom <= foot->top || w.top >= foot->bottom)
            << w.text << " (" << w.top << ".." << w.bottom << ") overlaps the verdict line at " << foot->top;
    }
    const std::string text = run("pdftotext " + pdf + " -");
    for (const char* heading : {"ParamMax", "ParamMin", "ValueMax", "ValueMin"})
        EXPECT_NE(text.find(heading), std::string::npos) << heading << " is drawn whole:\n" << text;
    // The value the CSV holds is the value the PDF shows.
    EXPECT_NE(text.find("three"), std::string::npos);
    // The detail pictures are titled in the user interface's language.
    EXPECT_NE(text.find("tHIGH(min):clock high time, minimum"), std::string::npos) << text;
    EXPECT_EQ(text.find("\xE6\x97\xB6"), std::string::npos) << "no Chinese in an English report";

    spi_analyzer_report_links().chinese_texts = [] { return true; };
    ASSERT_EQ(a.save_report(ANALYZE_FILE_PDF, dir, "zh.pdf", true), 0);
    EXPECT_NE(run("pdftotext " + dir + "/zh.pdf -").find("tHIGH(min):\xE6\x97\xB6"), std::string::npos);
}

TEST_F(SpiReport, TheHtmlEscapesItsTextsAndEmbedsValidPictures) {
    root.write("/run/media/mmcblk0p7/oscillograph/picture_suc/pdf/qorvex.png", "");
    write_png(root.host("/run/media/mmcblk0p7/oscillograph/picture_suc/pdf/qorvex.png"));
    judged({9, 22});
    ASSERT_EQ(a.save_report(ANALYZE_FILE_HTML, dir, "r.html", true), 0);
    const std::string t = read_report(dir + "/r.html");
    EXPECT_NE(t.find("<td>M&lt;1&amp;2&gt;</td>"), std::string::npos);
    EXPECT_NE(t.find("<td>SN&amp;&lt;7</td>"), std::string::npos);
    EXPECT_NE(t.find("3.Test Detials"), std::string::npos);
    EXPECT_NE(t.find("width: 80%;"), std::string::npos);
    // The pictures at their own size (the fake screen writes 1 x 1), not stretched to 1280 x 800.
    EXPECT_NE(t.find("\" width=\"1\" height=\"1\" />"), std::string::npos);
    EXPECT_EQ(t.find("width=\"1280\""), std::string::npos);
    // Every data URI (the logo and two pictures) decodes to a PNG that pngcheck accepts.
    const std::string py = run(
        "python3 -c \"import re,base64,subprocess,tempfile; t=open('" + dir +
        "/r.html', encoding='utf-8-sig').read(); uris=re.findall(r'base64,([^\\\"]+)', t); print(len(uris))\n"
        "for u in uris:\n"
        "  f=tempfile.NamedTemporaryFile(suffix='.png', delete=False); f.write(base64.b64decode(u, validate=True)); f.close()\n"
        "  print(subprocess.run(['pngcheck', '-q', f.name]).returncode)\"");
    EXPECT_EQ(py, "3\n0\n0\n0\n");

    // No pictures: no details section.
    ASSERT_EQ(a.save_report(ANALYZE_FILE_HTML, dir, "plain.html", false), 0);
    EXPECT_EQ(read_report(dir + "/plain.html").find("3.Test Detials"), std::string::npos);
}

} // namespace
