// The search end to end on the simulated board's signals: the engine of the simulated FPGA
// finds the edges of the board file's CH2 square in an acquired record, the store reads them
// back, and the exports are read back by independent tools (python3's csv and html.parser,
// pngcheck, pdftotext, pdfinfo, qpdf).
#include "tests/plugins/search/search_fixture.h"

#include "data/language/LanguagePromptMessage.h"
#include "data/language/PromptManager.h"
#include "board/sim/fpga/SimBoardSignals.h"
#include "board/sim/fpga/SimSearchEngine.h"
#include "data/language/language_package.h"
#include "plugins/storage/storage.h"
#include "plugins/libHaru/usr_pdf.h"
#include "data/language/utility_basic_control.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

namespace {

namespace fs = std::filesystem;

constexpr double POINT_PS = 100000;         // 10 MSa/s
constexpr std::int64_t POINTS = 100000;     // 10 ms: ten periods of 1 kHz
constexpr std::int64_t TRIGGER = 50000;
constexpr std::int64_t FIRST_PS = 250000000;  // the record starts 0.25 ms into the signal

osc::sim::SimSearchEngine& engine() {
    static osc::sim::SimSearchEngine e(hw_rig().fpga, hw_rig().reads);
    return e;
}

std::string run(const std::string& cmd, int* status = nullptr) {
    std::string out;
    // Messages are kept apart from the output: a tool's warnings must not split its lines.
    if (std::FILE* p = ::popen((cmd + " 2>/dev/null").c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        const int st = ::pclose(p);
        if (status)
            *status = st;
    }
    return out;
}

bool have(const char* tool) { return std::system((std::string("command -v ") + tool + " >/dev/null").c_str()) == 0; }

class SearchBoard : public SearchTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(hw_rig().attached);
        SearchTest::SetUp();
        engine();
        const char* src = std::getenv("OSC_TEST_SRC");
        ASSERT_NE(src, nullptr);
        std::ifstream f(std::string(src) + "/assets/sim/board.json");
        std::stringstream json;
        json << f.rdbuf();
        osc::sim::SimBoardSignals board;
        ASSERT_TRUE(board.parse(json.str()));
        // CH2 as the acquisition engine stores it: 12-bit codes around mid scale, the record
        // addressed from its trigger point.
        std::vector<std::uint16_t> codes(POINTS);
        for (std::int64_t k = 0; k < POINTS; ++k)
            codes[static_cast<std::size_t>(k)] = static_cast<std::uint16_t>(
                2048 + std::lround(board.clean_volts(1, FIRST_PS + static_cast<std::int64_t>(k * POINT_PS), 0) * 500));
        hw_rig().reads.set_record(1, codes, TRIGGER);
        hw_rig().fpga.write(2562 + 2 * 1, 2048);  // CH2's comparator at 0 V

        record.SampleTime = POINT_PS;
        record.Trigger = TRIGGER;
        record.End = record.Right = POINTS;
        depth = POINTS;
        screen.FromLeft = 0;
        screen.FromRight = POINTS;
        channels[1].on = true;
        dc->set_decode_bus_switch(SEARCH_BUS, true, false);
        dc->set_decode_src(SEARCH_BUS, 0, 1, false);
        sc->set_search_type(SEARCH_EDGE, false);
        sc->set_search_edge_type(0, false);
        hw_rig().reads.clear_decoder();
    }
    void TearDown() override {
        hw_rig().reads.clear_decoder();
        hw_rig().fpga.write(2602, 0);
        SearchTest::TearDown();
    }
    // The board's rising edges inside the record, as record indexes (the first point at or
    // after each edge).
    std::vector<std::int64_t> rising_edges() const {
        std::vector<std::int64_t> out;
        for (std::int64_t ms = 1; ms <= 11; ++ms) {
            const double k = std::ceil((ms * 1e9 - FIRST_PS) / POINT_PS);
            if (k > 0 && k < POINTS)
                out.push_back(static_cast<std::int64_t>(k));
        }
        return out;
    }
    std::string local(const std::string& below = "") const {
        return root.host(STORAGE_LOCAL_ROOT) + (below.empty() ? "" : "/" + below);
    }
    void use_language_files() {
        const char* src = std::getenv("OSC_TEST_SRC");
        fs::create_directories(root.host(LANGUAGE_ROOT));
        fs::copy(std::string(src) + "/assets/language", root.host(LANGUAGE_ROOT), fs::copy_options::recursive);
        utility_basic_control::instance().set_language(0);
    }
    void write_picture() {
        const std::string path = root.host("/mnt/search.png");
        fs::create_directories(fs::path(path).parent_path());
        run("/usr/bin/python3 -c \"from PIL import Image; Image.new('RGB', (64, 40), (10, 200, 30)).save('" + path +
            "')\"");
        ASSERT_TRUE(fs::exists(path));
    }
    void use_font() {
        const fs::path font = root.host(usr_pdf::kFontPath);
        fs::create_directories(font.parent_path());
        fs::copy_file("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", font);
    }
};

TEST_F(SearchBoard, AnEdgeSearchFindsEveryRisingEdgeOfTheSquare) {
    hw_rig().fpga.write(2602, 0);
    sys->search_param_hw_sync();
    const std::vector<std::int64_t> edges = rising_edges();
    ASSERT_EQ(edges.size(), 10u);
    const search_node total = mark->get_total_list();
    ASSERT_EQ(total->children.size(), edges.size());
    for (std::size_t i = 0; i < edges.size(); ++i) {
        const search_record& e = total->children[i]->events.front();
        EXPECT_NEAR(e.start, edges[i], 1) << "edge " << i;
        EXPECT_EQ(e.number, i + 1);
    }
    EXPECT_EQ(mark->get_display_list()->events.size(), edges.size());

    std::vector<search_record> all;
    mark->load_total_search_data(all);
    ASSERT_EQ(all.size(), edges.size());
    const double t0 = (static_cast<double>(edges[0]) - TRIGGER) * POINT_PS;
    EXPECT_NEAR(mark->event_time(all[0].start), t0, POINT_PS);

    sc->set_search_edge_type(1, false);  // falling
    sys->search_param_hw_sync();
    EXPECT_EQ(mark->get_total_list()->children.size(), 10u);
}

// A decode pass of another bus between two search reads: the engine selected for it, its
// protocol word (the UART's on D0) in the register that holds the search source. The pass
// after each acquisition and the whole-record read both program the search again.
TEST_F(SearchBoard, EveryReadProgramsTheSearchAgain) {
    SearchLinks l = sc->links();
    l.write_condition = [this] { sys->write_condition(); };
    sc->set_links(l);
    sys->search_param_hw_sync();
    ASSERT_EQ(mark->get_total_list()->children.size(), 10u);
    const auto decode_pass_of_d0 = [] {
        hw_rig().fpga.write(2602, 0);
        hw_rig().fpga.write(2962, 4 << 8);
    };
    decode_pass_of_d0();
    ASSERT_EQ(mark->refresh(), 0);
    EXPECT_EQ(mark->get_total_list()->children.size(), 10u) << "the square's edges, not another source's";
    decode_pass_of_d0();
    std::vector<search_record> all;
    mark->load_total_search_data(all);
    EXPECT_EQ(all.size(), 10u) << "the square's edges, not another source's";
}

TEST_F(SearchBoard, GarbageInTheStreamLosesNoEvent) {
    engine().set_garbage_every(3);
    sys->search_param_hw_sync();
    engine().set_garbage_every(0);
    EXPECT_EQ(mark->get_total_list()->children.size(), 10u);
}

TEST_F(SearchBoard, TheExportsReadBackWithIndependentTools) {
    if (!have("pngcheck") || !have("pdftotext") || !have("pdfinfo") || !have("qpdf"))
        GTEST_SKIP() << "pngcheck, poppler-utils or qpdf missing";
    use_language_files();
    write_picture();
    use_font();
    fs::create_directories(local());
    sys->search_param_hw_sync();
    std::vector<search_record> all;
    mark->load_total_search_data(all);
    ASSERT_EQ(all.size(), 10u);
    sc->set_search_save_name("edges", 5, false);

    // CSV through python3's csv module: the type line, the titles and one row per event,
    // the last one included; the title row has as many fields as the event rows.
    sc->set_search_save_type(0, false);
    ASSERT_EQ(sc->save_search_list(), 0);
    const std::string csv = run("/usr/bin/python3 -c \"import csv,sys\n"
                                "rows=list(csv.reader(open(sys.argv[1],encoding='utf-8-sig')))\n"
                                "print(rows[0][0]); print(rows[1][0], rows[1][1]); print(len(rows)-2)\n"
                                "print(rows[2][0], rows[2][1]); print(rows[-1][0])\n"
                                "print(len(rows[1]), len(rows[2]), len(rows[-1]))\" " +
                                local("edges.csv"));
    std::istringstream lines(csv);
    std::string type, titles, count, first, last, widths;
    std::getline(lines, type);
    std::getline(lines, titles);
    std::getline(lines, count);
    std::getline(lines, first);
    std::getline(lines, last);
    std::getline(lines, widths);
    EXPECT_EQ(type, "Edge");
    EXPECT_EQ(titles, "No. Time");
    EXPECT_EQ(count, "10") << csv;
    EXPECT_EQ(first, "1 " + sc->get_event_time_text(all[0].start));
    EXPECT_EQ(last, "10");
    EXPECT_EQ(widths, "2 2 2") << csv;

    // A second export of the same name gets a new file.
    ASSERT_EQ(sc->save_search_list(), 0);
    EXPECT_EQ(std::distance(fs::directory_iterator(local()), fs::directory_iterator()), 2);

    // HTML: balanced tags by html.parser, the picture decodes and passes pngcheck.
    sc->set_search_save_type(1, false);
    ASSERT_EQ(sc->save_search_list(), 0);
    const std::string html_path = local("edges.html");
    ASSERT_TRUE(fs::exists(html_path));
    const std::string png_out = root.host("/tmp_out.png");
    int status = 0;
    const std::string html = run(
        "/usr/bin/python3 -c \"import sys,base64\nfrom html.parser import HTMLParser\n"
        "class P(HTMLParser):\n"
        "    def __init__(s):\n"
        "        super().__init__(); s.stack=[]; s.cells=[]; s.img=None; s.bad=0\n"
        "    def handle_starttag(s,t,a):\n"
        "        if t in ('meta','img'):\n"
        "            s.img = dict(a).get('src') if t=='img' else s.img; return\n"
        "        s.stack.append(t)\n"
        "    def handle_startendtag(s,t,a):\n"
        "        s.img = dict(a).get('src') if t=='img' else s.img\n"
        "    def handle_endtag(s,t):\n"
        "        if not s.stack or s.stack.pop()!=t: s.bad+=1\n"
        "    def handle_data(s,d):\n"
        "        if s.stack and s.stack[-1]=='td': s.cells.append(d)\n"
        "p=P(); p.feed(open(sys.argv[1],encoding='utf-8-sig').read())\n"
        "open(sys.argv[2],'wb').write(base64.b64decode(p.img.split(',',1)[1]))\n"
        "print(p.bad, len(p.stack), len(p.cells)//2)\" " +
            html_path + " " + png_out,
        &status);
    EXPECT_EQ(status, 0) << html;
    EXPECT_EQ(html, "0 0 10\n") << "balanced and closed, ten rows";
    EXPECT_EQ(std::system(("pngcheck -q " + png_out + " >/dev/null").c_str()), 0);
    {
        // The picture at its own size: a fixed 1280 x 800 stretched the screen.
        std::ifstream png(png_out, std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(png)), std::istreambuf_iterator<char>());
        ASSERT_GE(bytes.size(), 24u);
        const auto be32 = [&bytes](std::size_t i) {
            return (unsigned(bytes[i]) << 24) | (unsigned(bytes[i + 1]) << 16) | (unsigned(bytes[i + 2]) << 8) |
                   unsigned(bytes[i + 3]);
        };
        std::ifstream page(html_path);
        std::stringstream ss;
        ss << page.rdbuf();
        EXPECT_NE(ss.str().find("\" width=\"" + std::to_string(be32(16)) + "\" height=\"" + std::to_string(be32(20)) +
                                "\" />"),
                  std::string::npos);
    }

    // PDF: the document checks, and its text holds the titles and every event.
    sc->set_search_save_type(2, false);
    ASSERT_EQ(sc->save_search_list(), 0);
    const std::string pdf_path = local("edges.pdf");
    EXPECT_EQ(std::system(("qpdf --check " + pdf_path + " >/dev/null").c_str()), 0);
    EXPECT_NE(run("pdfinfo " + pdf_path).find("Pages:"), std::string::npos);
    EXPECT_EQ(run("(pdftotext " + pdf_path + " /dev/null 2>&1)"), "") << "no warning from pdftotext";
    const std::string text = run("pdftotext -layout " + pdf_path + " -");
    EXPECT_NE(text.find("Time"), std::string::npos);
    EXPECT_NE(text.find("1/1"), std::string::npos) << "page number";
    EXPECT_NE(text.find(sc->get_event_time_text(all[9].start)), std::string::npos) << "the last event";
}

TEST_F(SearchBoard, APdfHoldsAtMostTenThousandAndTwoRows) {
    if (!have("pdftotext"))
        GTEST_SKIP() << "poppler-utils missing";
    write_picture();
    use_font();
    fs::create_directories(local());
    // 20,000 events in the FIFO as the engine would deliver them.
    std::vector<std::uint8_t> s(20000 * sizeof(search_record));
    for (std::uint32_t i = 0; i < 20000; ++i) {
        search_record r{};
        std::memcpy(r.marker, "\xAA\xA5\x5A", 3);
        r.start = r.end = static_cast<std::int32_t>(i * 4);
        r.number = i + 1;
        std::memcpy(s.data() + i * sizeof r, &r, sizeof r);
    }
    record.End = record.Right = depth = 100000;
    engine().set_stream(s);
    sc->set_search_save_type(2, false);
    sc->set_search_save_name("many", 4, false);
    const int saved = sc->save_search_list();
    engine().set_stream({});
    ASSERT_EQ(saved, 0);
    const std::string text = run("pdftotext -layout " + local("many.pdf") + " -");
    const std::regex row(R"(^\s*(\d+)\s+-?[0-9.]+\S*s\s*$)");
    int rows = 0, last = 0;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_match(line, m, row)) {
            ++rows;
            last = std::stoi(m[1]);
        }
    }
    EXPECT_EQ(rows, 10002);
    EXPECT_EQ(last, 10002);
}

TEST_F(SearchBoard, AMissingFolderIsReportedAndNothingIsWritten) {
    sc->set_search_save_path("Local:/absent", 13, false);
    PromptItem item;
    while (PromptManager::instance().pop_all(&item, false) || PromptManager::instance().pop_all(&item, true)) {
    }
    EXPECT_EQ(sc->save_search_list(), -1);
    ASSERT_TRUE(PromptManager::instance().pop_all(&item, false));
    EXPECT_EQ(item.text, LanguagePromptMessage::instance().get_text(prompt_message_key(80)));
    EXPECT_FALSE(fs::exists(local("absent")));

    sc->set_search_save_path("Local", 5, false);
    fs::create_directories(local());
    sc->set_search_save_name("../escape", 9, false);
    EXPECT_EQ(sc->save_search_list(), -1) << "a name that leaves the folder";
    EXPECT_FALSE(fs::exists(root.host("/run/media/mmcblk0p8/escape.csv")));
}

} // namespace
