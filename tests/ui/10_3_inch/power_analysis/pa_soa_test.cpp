// The SOA mask file (written, read back by this reader and by python's csv), the mask check,
// the start-up with and without a file, and the pass/fail counters with their actions.
#include "tests/ui/10_3_inch/power_analysis/pa_rig.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/stat.h>

namespace {

using PaSoa = PaTest;

const char* kDir = "/run/media/mmcblk0p7";

std::string mask_text(bool bom, const char* header) {
    std::string t = bom ? "\xEF\xBB\xBF" : "";
    t += "Min(V):-1.000000\nMax(V):20.000000\nMin(A):-2.000000\nMax(A):8.000000\n";
    t += header;
    t += "1, 0.000000, 0.000000\nnot a point\n2, 4.000000, 0.000000\n3, 4.000000, 3.500000\n";
    return t;
}

TEST_F(PaSoa, FirstStartWritesTheDefaultMaskAndLaterStartsReadIt) {
    EXPECT_EQ(c->get_soa_mask_points(false).size(), 6u);
    const std::string text = root.read(std::string(kDir) + "/soa_mask.csv");
    EXPECT_EQ(text.rfind("\xEF\xBB\xBF" "Min(V):0.000000\nMax(V):10.000000\nMin(A):0.000000\nMax(A):10.000000\n"
                         "Points, X(V), Y(A)\n1, 0.000000, 10.000000\n2, 10.000000, 10.000000\n", 0),
              0u)
        << text;
    c->save_soa_mask({{1, 1}, {2, 1}, {2, 2}});
    sys_param_reset_for_restart();
    c.reset(new kel_power_analysis_control());
    rec.install(c->links());
    c->init();
    EXPECT_TRUE(rec.prompts.empty());
    ASSERT_EQ(c->get_soa_mask_points(false).size(), 3u);
    EXPECT_FLOAT_EQ(c->get_soa_mask_points(false)[2].current, 2);
}

TEST_F(PaSoa, StartWithoutAFileShowsFileMissing) {
    sys_param_reset_for_restart();
    std::filesystem::remove(root.host(std::string(kDir) + "/soa_mask.csv"));
    c.reset(new kel_power_analysis_control());
    rec.install(c->links());
    c->init();
    EXPECT_EQ(rec.prompts, std::vector<int>{79});
    EXPECT_TRUE(root.exists(std::string(kDir) + "/soa_mask.csv"));
}

TEST_F(PaSoa, ByteOrderMarkIsOptional) {
    for (bool bom : {true, false}) {
        root.write("/m/a.csv", mask_text(bom, "Points, X(V), Y(A)\n"));
        std::vector<soa_mask_point> pts{{9, 9}};
        ASSERT_TRUE(c->read_soa_mask(&pts, root.host("/m").c_str(), "a.csv")) << bom;
        ASSERT_EQ(pts.size(), 3u) << "the line that does not convert is skipped";
        EXPECT_FLOAT_EQ(pts[2].voltage, 4);
        EXPECT_FLOAT_EQ(pts[2].current, 3.5f);
        EXPECT_DOUBLE_EQ(c->get_soa_x_min(), -1);
        EXPECT_DOUBLE_EQ(c->get_soa_y_max(), 8);
    }
}

TEST_F(PaSoa, ReadFailuresKeepThePointsAndSayWhy) {
    root.write("/m/crlf.csv", mask_text(true, "Points, X(V), Y(A)\r\n"));
    std::vector<soa_mask_point> pts{{9, 9}};
    EXPECT_FALSE(c->read_soa_mask(&pts, root.host("/m").c_str(), "crlf.csv"));
    EXPECT_EQ(pts.size(), 1u);
    EXPECT_DOUBLE_EQ(c->get_soa_x_max(), 20) << "the four limits were applied before the header";
    root.write("/m/short.csv", "Min(V):1\nMax(V):2\n");
    EXPECT_FALSE(c->read_soa_mask(&pts, root.host("/m").c_str(), "short.csv"));
    EXPECT_FALSE(c->read_soa_mask(&pts, root.host("/m").c_str(), "none.csv"));
    EXPECT_EQ(rec.prompts, (std::vector<int>{94, 94, 79}));
}

// Damaged inputs, one row each: limits or points that are not numbers (or too large for the
// mask's floats), a point number beyond the counter's range, a line longer than any the writer
// makes, bytes after the mask, a file larger than a mask makes, and names that are no file (a
// folder, a FIFO without a writer: nothing may wait for one). The file is refused as invalid,
// the points kept and no limit taken from it.
TEST_F(PaSoa, DamagedNumbersRefuseTheFile) {
    const std::string good = mask_text(false, "Points, X(V), Y(A)\n");
    using Make = std::function<void(const std::string&)>;
    auto text = [&good](const std::string& from, const std::string& to) -> Make {
        return [&good, from, to](const std::string& path) {
            std::string t = good;
            t.replace(t.find(from), from.size(), to);
            std::ofstream(path, std::ios::binary) << t;
        };
    };
    const struct {
        const char* what;
        Make make;
        bool limits_kept;
    } cases[] = {
        {"limit nan", text("Max(V):20.000000", "Max(V):nan"), true},
        {"limit infinite", text("Min(A):-2.000000", "Min(A):-inf"), true},
        {"point nan", text("2, 4.000000, 0.000000", "2, nan, 0.000000"), false},
        {"point beyond float", text("3, 4.000000, 3.500000", "3, 4.000000, 1e300"), false},
        {"point number 99,999,999,999", text("2, 4.000000", "99999999999, 4.000000"), false},
        {"a line longer than the reader's", text("not a point", std::string(300, 'x')), false},
        {"NUL bytes after the mask", text("3.500000\n", "3.500000\n" + std::string(64, '\0')), false},
        {"larger than a mask makes (sparse)",
         [&good](const std::string& path) {
             std::ofstream(path, std::ios::binary) << good;
             std::filesystem::resize_file(path, kel_power_analysis_control::kSoaFileMax + 1);
         },
         true},
        {"a folder of that name", [](const std::string& path) { std::filesystem::create_directory(path); }, true},
        {"a FIFO of that name", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        const std::string path = root.host("/m/d.csv");
        std::filesystem::create_directories(root.host("/m"));
        std::filesystem::remove_all(path);
        k.make(path);
        c->set_soa_x_max(11, true);
        c->set_soa_y_min(-1, true);
        rec.prompts.clear();
        std::vector<soa_mask_point> pts{{9, 9}};
        EXPECT_FALSE(c->read_soa_mask(&pts, root.host("/m").c_str(), "d.csv"));
        EXPECT_EQ(rec.prompts, std::vector<int>{94});
        ASSERT_EQ(pts.size(), 1u);
        EXPECT_FLOAT_EQ(pts[0].voltage, 9);
        if (k.limits_kept) {
            EXPECT_DOUBLE_EQ(c->get_soa_x_max(), 11);
            EXPECT_DOUBLE_EQ(c->get_soa_y_min(), -1);
        }
    }
}

TEST_F(PaSoa, WriteNeedsTheDirectoryAndReplacesTheFileWhole) {
    const std::string missing = root.host("/nowhere");
    EXPECT_EQ(c->write_soa_mask({{1, 2}}, missing.c_str(), "x.csv"), -1);
    EXPECT_FALSE(std::filesystem::exists(missing));
    const std::string dir = root.host("/m");
    std::filesystem::create_directories(dir);
    c->set_soa_x_max(12.5, true);
    ASSERT_EQ(c->write_soa_mask({{1.5f, 2}, {3, 4.25f}}, dir.c_str(), "b.csv"), 0);
    // Only the file itself is left in the folder (no temporary beside it).
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
    const std::string cmd = "/usr/bin/python3 -c \"import csv,sys; r=list(csv.reader(open(sys.argv[1], "
                            "encoding='utf-8-sig'))); print(r[1][0], r[5][1].strip(), r[6][2].strip())\" " +
                            dir + "/b.csv";
    std::FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char out[128] = {};
    const std::size_t n = std::fread(out, 1, sizeof out - 1, p);
    pclose(p);
    EXPECT_EQ(std::string(out, n), "Max(V):12.500000 1.500000 4.250000\n");
}

struct CheckCase {
    const char* name;
    std::vector<soa_mask_point> points;
    bool ok;
    const char* message;
};

TEST_F(PaSoa, MaskCheckRefusesCrossingsAndEmptyAreas) {
    const CheckCase cases[] = {
        {"default mask", c->get_soa_mask_points(true), true, ""},
        {"bow-tie", {{0, 0}, {10, 0}, {0, 10}, {10, 10}}, false, "Error: overlap i = 1, (10.000000, 0.000000), j = 3"},
        {"two points", {{0, 0}, {4, 4}}, false, "Error: area = 0.000000"},
        {"collinear", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, false, "Error: overlap i = 1"},
        {"one point", {{1, 1}}, false, ""},
        {"triangle", {{0, 0}, {4, 0}, {0, 3}}, true, ""},
    };
    for (const CheckCase& k : cases) {
        testing::internal::CaptureStdout();
        const bool ok = c->check_soa_mask(k.points);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(ok, k.ok) << k.name;
        EXPECT_EQ(out.rfind(k.message, 0), 0u) << k.name << ": " << out;
        if (!*k.message) {
            EXPECT_EQ(out, "") << k.name;
        }
    }
}

TEST_F(PaSoa, DefaultMaskEnclosesSeventyFive) {
    // Half the shoelace sum of the L-shaped default mask: 10 x 10 less the 5 x 5 corner.
    const auto m = c->get_soa_mask_points(true);
    double sum = 0;
    for (std::size_t k = 0; k < m.size(); ++k) {
        const auto& a = m[k];
        const auto& b = m[(k + 1) % m.size()];
        sum += a.voltage * b.current - b.voltage * a.current;
    }
    EXPECT_DOUBLE_EQ(std::fabs(sum) / 2, 75);
    EXPECT_TRUE(c->check_soa_mask(m));
}

TEST_F(PaSoa, ResultsCountAndFailuresActByTheChosenOperation) {
    c->set_soa_failed_op(2, true);
    c->record_soa_result(true);
    c->record_soa_result(false);
    c->record_soa_result(false);
    EXPECT_EQ(rec.count("beep 6000 100"), 2) << "one beep per failure";
    c->set_soa_failed_op(1, true);
    rec.acq_status = 0;
    c->record_soa_result(false);
    EXPECT_EQ(rec.count("stop"), 0) << "a stopped acquisition is not stopped again";
    rec.acq_status = 3;
    c->record_soa_result(false);
    EXPECT_EQ(rec.count("stop"), 1);
    const soa_statistics s = c->get_soa_statistics();
    EXPECT_EQ(s.tests, 5u);
    EXPECT_EQ(s.passes, 1u);
    EXPECT_EQ(s.failures, 4u);
    c->set_analysis_meas_count(7, true);
    c->reset_soa_statistics();
    EXPECT_EQ(c->get_soa_statistics().tests, 0u);
    EXPECT_EQ(c->get_analysis_meas_count(), 0);
}

} // namespace
