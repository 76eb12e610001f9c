// The report writer, checked by independent readers: poppler's pdfinfo, pdffonts and
// pdftotext, and qpdf's structure check.
#include "plugins/libHaru/pdf_page.h"
#include "plugins/libHaru/pdf_table.h"
#include "platform/sys_path.h"
#include "core/utils/system_info_control.h"
#include "tests/support/temp_root.h"
#include "plugins/libHaru/usr_pdf.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>

namespace {

std::string run(const std::string& cmd) {
    std::string out;
    if (FILE* p = ::popen((cmd + " 2>&1").c_str(), "r")) {
        char buf[512];
        while (std::fgets(buf, sizeof buf, p))
            out += buf;
        ::pclose(p);
    }
    return out;
}

struct Pdf : testing::Test {
    osc::test::TempRoot root;
    void SetUp() override {
        // The report face lies in the root under the file name the writer expects.
        const std::string font = root.host(usr_pdf::kFontPath);
        std::filesystem::create_directories(std::filesystem::path(font).parent_path());
        std::filesystem::copy_file("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", font);
        root.write("/run/media/mmcblk0p7/device_identity.txt", "serial_number=ZKR42S0000001\n");
        system_info_control::create();
        root.write("/out/.keep", "");
    }
    std::string out(const char* name) { return root.host(std::string("/out/") + name); }
};

TEST_F(Pdf, TwoPageReportReadsBackWithEmbeddedFontAndPageNumbers) {
    const std::string product = product_name(get_system_info_control());
    ASSERT_FALSE(product.empty());
    usr_pdf pdf;
    ASSERT_NE(pdf.get_doc(), nullptr);
    auto* first = new pdf_page(&pdf);
    const std::uint16_t widths[] = {120, 40};
    pdf_table table(&pdf, first, 1, 2, widths, 20, 57, 400);
    table.set_cell(0, 0, "Heading");
    table.set_cell(0, 1, "alpha omega", 1, 0, 0);
    table.set_cell(1, 0, "757.86\xC2\xB5V \xE6\xB3\xA2\xE5\xBD\xA2");
    EXPECT_EQ(table.row_height(0), 29) << "a two-word cell split at the space";
    for (std::uint32_t r = 2; r < 40; ++r) {
        table.set_cell(r, 0, "row " + std::to_string(r));
        table.set_cell(r, 1, std::to_string(r * 3));
    }
    table.draw();
    ASSERT_EQ(table.page_count(), 2u) << "rows past y 740 continue at 65 on a new page";
    for (std::size_t i = 0; i < table.page_count(); ++i)
        table.get_page(i)->add_title(
            (std::to_string(i + 1) + "/" + std::to_string(table.page_count())).c_str());
    ASSERT_EQ(pdf.save_file(root.host("/out").c_str(), "report.pdf"), 0);
    for (std::size_t i = 0; i < table.page_count(); ++i)
        delete table.get_page(i);

    const std::string file = out("report.pdf");
    const std::string info = run("pdfinfo " + file);
    EXPECT_TRUE(std::regex_search(info, std::regex("Page size: +595 x 819 pts"))) << info;
    EXPECT_TRUE(std::regex_search(info, std::regex("Pages: +2\n"))) << info;
    EXPECT_NE(run("qpdf --check " + file).find("No syntax or stream encoding errors"), std::string::npos);
    const std::string fonts = run("pdffonts " + file);
    EXPECT_NE(fonts.find("TrueType"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find(" yes "), std::string::npos) << "embedded: " << fonts;
    // Text readers take the font's character map as it is: no warning, and the micro sign
    // and the Chinese characters read back as written.
    EXPECT_EQ(run("pdftotext " + file + " /dev/null"), "");
    const std::string text = run("pdftotext -layout " + file + " -");
    EXPECT_NE(text.find("757.86\xC2\xB5V \xE6\xB3\xA2\xE5\xBD\xA2"), std::string::npos) << text;
    EXPECT_NE(text.find(product), std::string::npos) << text;
    EXPECT_NE(text.find("1/2"), std::string::npos);
    EXPECT_NE(text.find("2/2"), std::string::npos);
    EXPECT_NE(text.find("row 39"), std::string::npos);
    EXPECT_NE(text.find("omega"), std::string::npos);
}

TEST_F(Pdf, WrappingMakesProgressAndKeepsUtf8SequencesWhole) {
    usr_pdf pdf;
    std::unique_ptr<pdf_page> page(new pdf_page(&pdf));
    const std::uint16_t widths[] = {40};
    pdf_table table(&pdf, page.get(), 1, 1, widths, 20, 57, 100);
    std::string out;
    EXPECT_EQ(table.split_text("ok", out, 35), 1);
    EXPECT_EQ(out, "ok");
    EXPECT_EQ(table.split_text("alpha omega", out, 30), 2);
    EXPECT_EQ(out, "alpha\nomega\n");

    const std::string word =
        "\xE6\xB3\xA2\xE5\xBD\xA2\xE6\xB3\xA2\xE5\xBD\xA2\xE6\xB3\xA2\xE5\xBD\xA2"; // six CJK characters
    std::uint16_t lines = table.split_text(word, out, 20);
    EXPECT_GT(lines, 1);
    std::size_t start = 0;
    for (std::size_t nl; (nl = out.find('\n', start)) != std::string::npos; start = nl + 1)
        EXPECT_EQ((nl - start) % 3, 0u) << "a line of whole three-byte characters";
    // Wider than any limit: one character per line, and the wrap ends.
    EXPECT_EQ(table.split_text("WWW", out, 0), 3);
    EXPECT_EQ(out, "W\nW\nW\n");
}

TEST_F(Pdf, CellsAreMeasuredAtTheTableSizeWhateverWasDrawnBefore) {
    usr_pdf pdf;
    std::unique_ptr<pdf_page> page(new pdf_page(&pdf));
    // A 15-point heading leaves its size on the page; the 8-point cells must not wrap by it.
    pdf.draw_text(page->get_page(), "2.Test Summary", 15, 57, 260, 0, 0, 0);
    const std::uint16_t widths[] = {60, 60};
    pdf_table table(&pdf, page.get(), 2, 2, widths, 20, 67, 300);
    table.set_cell(0, 0, "ParamMax");
    table.set_cell(0, 1, "ValueMin");
    EXPECT_EQ(table.row_height(0), 18) << "headings fit their 60-point columns on one line";
    table.set_cell(1, 0, "one two three four");
    EXPECT_EQ(table.row_height(1), 29);
    table.draw();
    EXPECT_EQ(table.end_y(), 300 + 18 + 29) << "what follows the table goes below its last row";
}

TEST_F(Pdf, SaveRefusesAMissingFolderAndAnOverlongPath) {
    usr_pdf pdf;
    pdf_page page(&pdf);
    EXPECT_EQ(pdf.save_file(root.host("/nowhere").c_str(), "a.pdf"), -1);
    const std::string longname(300, 'n');
    EXPECT_EQ(pdf.save_file(root.host("/out").c_str(), longname.c_str()), -1);
    EXPECT_TRUE(std::filesystem::is_empty(root.host("/out/.keep")));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root.host("/out")), {}), 1);
}

} // namespace
