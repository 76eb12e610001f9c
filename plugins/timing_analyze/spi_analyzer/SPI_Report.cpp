// The SPI analyzer's reports: CSV, PDF and HTML, the last two with screenshots of the
// measured spots (cursors set on the row's lines).
#include "plugins/timing_analyze/spi_analyzer/SPI_Analyzer.h"
#include "platform/atomic_file.h"
#include "platform/command_policy.h"

#include "runtime_utils/base64.h"
#include "plugins/libHaru/pdf_page.h"
#include "plugins/libHaru/pdf_table.h"
#include "runtime_utils/png_info.h"
#include "platform/sys_path.h"
#include "plugins/libHaru/usr_pdf.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kTitle = "SPI Timing Analysis";
constexpr const char* kSection1 = "1.General Information";
constexpr const char* kSection2 = "2.Test Summary";
constexpr const char* kSection3 = "3.Test Detials";
constexpr const char* kVersion = "V1.00.0035";
constexpr const char* kCompany = "Talvenoxa Instruments";
constexpr const char* kLogo = "/run/media/mmcblk0p7/oscillograph/picture_suc/pdf/qorvex.png";
constexpr int kPictureWaitMs = 1000;

// The picture groups: the row whose record places the picture (and a second row whose found
// flag also asks for it), level or time set-up, file and title.
struct PictureGroup {
    int row;
    int also;
    bool level;
    const char* path;
    const char* title;    // Chinese user interface
    const char* title_en; // every other language
};
constexpr PictureGroup kPictures[20] = {
    {0, 1, true, "/run/media/mmcblk0p8/sck_volt.png", "VIH.SCK,VIL.SCK:时钟信号输入电平",
     "VIH.SCK,VIL.SCK:clock input levels"},
    {2, 3, true, "/run/media/mmcblk0p8/cs_volt.png", "VIH.CS,VIL.CS:片选信号输入电平",
     "VIH.CS,VIL.CS:chip select input levels"},
    {4, 5, true, "/run/media/mmcblk0p8/sdi_volt.png", "VIH.SDI,VIL.SDI:输入信号输入电平",
     "VIH.SDI,VIL.SDI:data input levels"},
    {6, 7, true, "/run/media/mmcblk0p8/sdo_volt.png", "VIH.SDO,VIL.SDO:输出信号输入电平",
     "VIH.SDO,VIL.SDO:data output levels"},
    {8, 8, false, "/run/media/mmcblk0p8/spi_freq.png", "Freq.SCK:时钟信号的频率",
     "Freq.SCK:clock frequency"},
    {9, 9, false, "/run/media/mmcblk0p8/spi_high_time.png", "tHIGH(min):时钟信号高电平时间，最小值",
     "tHIGH(min):clock high time, minimum"},
    {10, 10, false, "/run/media/mmcblk0p8/spi_low_time.png", "tLOW(min):时钟信号低电平时间，最小值",
     "tLOW(min):clock low time, minimum"},
    {11, 11, false, "/run/media/mmcblk0p8/spi_rise_time.png", "tR.SCK(max):时钟信号上升时间，最大值",
     "tR.SCK(max):clock rise time, maximum"},
    {12, 12, false, "/run/media/mmcblk0p8/spi_fall_time.png", "tF.SCK(max):时钟信号下降时间，最大值",
     "tF.SCK(max):clock fall time, maximum"},
    {13, 13, false, "/run/media/mmcblk0p8/cs_su.png", "tSU.CS(min):片选信号建立时间，最小值",
     "tSU.CS(min):chip select setup time, minimum"},
    {14, 14, false, "/run/media/mmcblk0p8/cs_hd.png", "tHD.CS(min):片选信号的保持时间，最小值",
     "tHD.CS(min):chip select hold time, minimum"},
    {15, 15, false, "/run/media/mmcblk0p8/sdi_su.png", "tSU.SDI(min):输入信号的建立时间，最小值",
     "tSU.SDI(min):data input setup time, minimum"},
    {16, 16, false, "/run/media/mmcblk0p8/sdi_hd.png", "tHD.SDI(min):输入信号的保持时间，最小值",
     "tHD.SDI(min):data input hold time, minimum"},
    {17, 17, false, "/run/media/mmcblk0p8/sdo_avl.png", "tV.SDO(max):输出信号的有效时间，最大值",
     "tV.SDO(max):data output valid time, maximum"},
    {18, 18, false, "/run/media/mmcblk0p8/sdo_hd.png", "tHD.SDO(min):输出信号的保持时间",
     "tHD.SDO(min):data output hold time"},
    {19, 19, false, "/run/media/mmcblk0p8/sdo_dis.png", "tDIS.SDO(min):片选无效到信号输出关闭的时间，最小值",
     "tDIS.SDO(min):chip select end to output disable time, minimum"},
    {22, 22, false, "/run/media/mmcblk0p8/sck_glitch.png", "Glitch.SCK:时钟信号毛刺",
     "Glitch.SCK:clock glitches"},
    {23, 23, false, "/run/media/mmcblk0p8/cs_glitch.png", "Glitch.CS:片选信号毛刺",
     "Glitch.CS:chip select glitches"},
    {24, 24, false, "/run/media/mmcblk0p8/sdi_glitch.png", "Glitch.SDI:输入信号毛刺",
     "Glitch.SDI:data input glitches"},
    {25, 25, false, "/run/media/mmcblk0p8/sdo_glitch.png", "Glitch.SDO:输出信号毛刺",
     "Glitch.SDO:data output glitches"},
};

bool is_dir(const std::string& path) {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

std::string join(const std::string& dir, const std::string& name) {
    if (dir.empty() || name.empty())
        return {};
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

std::string html_escape(const std::string& in) {
    std::string out;
    out.reserve(in.size());
    for (char c : in) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

// Writes the whole text, flushes it to the disk and closes the file; false on any failure
// (nothing half-written is reported as saved).
bool write_file(const std::string& path, const std::string& text) {
    return write_file_atomic(path, text.data(), text.size()) == 0;
}

std::string verdict(int state) { return state == 1 ? "Pass" : "Fail"; }

} // namespace

std::string SPI_Analyzer::report_date_text() const {
    SpiAnalyzerLinks& l = spi_analyzer_links();
    const std::time_t t = l.now ? l.now() : std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d/%02d/%02d %d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                  tm.tm_min);
    return buf;
}

std::string SPI_Analyzer::get_edge_text() const {
    return std::string("Edge:") + (get_edge() == ANALYZE_EDGE_RISING ? "Rising" : "Falling");
}

std::string SPI_Analyzer::read_file_base64(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << "Error: Unable to open file " << path << std::endl;
        return {};
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return base64_encode(bytes);
}

std::vector<stAnalyzeResultItem> SPI_Analyzer::report_rows() const {
    std::lock_guard<std::mutex> lk(result_mtx_);
    return result_items;
}

int SPI_Analyzer::save_report(int type, const std::string& dir, const std::string& name, bool pictures) {
    build_report_rows();
    if (type == ANALYZE_FILE_PDF)
        return save_file_pdf(dir, name, pictures);
    if (type == ANALYZE_FILE_HTML)
        return save_file_html(dir, name, pictures);
    return save_file_csv(dir, name);
}

int SPI_Analyzer::save_file_csv(const std::string& dir, const std::string& name) {
    if (result_state == 0 || !is_dir(dir))
        return -1;
    SpiReportLinks& l = spi_analyzer_report_links();
    const std::string v = verdict(result_state);
    std::string t = "\xEF\xBB\xBF";
    t += std::string(kTitle) + "\n";
    t += std::string(kSection1) + "\n";
    t += "Device," + (l.model_name ? l.model_name() : std::string()) + "\n";
    t += std::string("Version,") + kVersion + "\n";
    t += "Serial Number," + (l.serial_number ? l.serial_number() : std::string()) + "\n";
    t += "Date," + report_date_text() + "\n";
    t += "Result," + v + "\n";
    t += std::string(kSection2) + "\n";
    t += "Index,Name,ParamMax,ParamMin,ValueMax,ValueMin,Value,Status,\n";
    for (const stAnalyzeResultItem& r : report_rows()) {
        for (const std::string* s : {&r.Index, &r.Name, &r.ParamMax, &r.ParamMin, &r.ValueMax, &r.ValueMin, &r.Value,
                                     &r.Status})
            t += *s + ",";
        t += "\n";
    }
    t += get_edge_text() + ",,TotalResult:," + v;
    return write_file(join(dir, name), t) ? 0 : -1;
}

void SPI_Analyzer::show_level_picture(int src_a, int src_b, double level_a, double level_b) {
    SpiReportLinks& l = spi_analyzer_report_links();
    if (l.show_level)
        l.show_level(src_a, src_b, level_a, level_b);
}

void SPI_Analyzer::show_time_picture(std::int64_t pos_a, std::int64_t pos_b, int src_a, int src_b, double t_a,
                                     double t_b) {
    SpiReportLinks& l = spi_analyzer_report_links();
    if (l.show_time)
        l.show_time(pos_a, pos_b, src_a, src_b, t_a, t_b);
}

void SPI_Analyzer::make_report_pictures() {
    report_images.clear();
    image_count = 0;
    SpiAnalyzerLinks& l = spi_analyzer_links();
    SpiReportLinks& report = spi_analyzer_report_links();
    const std::vector<stAnalyzeParamPosition> pos = get_positions();
    const std::function<void()> restore = report.keep_view ? report.keep_view() : nullptr;
    // The pictures' titles follow the user-interface language.
    const bool chinese = report.chinese_texts && report.chinese_texts();
    for (const PictureGroup& g : kPictures) {
        const stAnalyzeParamPosition& p = pos[static_cast<std::size_t>(g.row)];
        if (!p.found && !pos[static_cast<std::size_t>(g.also)].found)
            continue;
        if (g.level)
            show_level_picture(p.source_a, p.source_b, p.first, p.second);
        else
            show_time_picture(static_cast<std::int64_t>(p.first), static_cast<std::int64_t>(p.second), p.source_a,
                              p.source_b, p.first_time, p.second_time);
        if (l.settle)
            l.settle(kPictureWaitMs);
        if (report.save_screen && report.save_screen(osc::sys_path(g.path)) == 0) {
            report_images.push_back({chinese ? g.title : g.title_en, osc::sys_path(g.path)});
            ++image_count;
        }
    }
    if (restore)
        restore();
}

bool SPI_Analyzer::begin_picture_report(const std::string& dir, bool pictures) {
    if (result_state == 0 || !is_dir(dir))
        return false;
    report_images.clear();
    image_count = 0;
    if (pictures)
        make_report_pictures();
    return true;
}

int SPI_Analyzer::save_file_pdf(const std::string& dir, const std::string& name, bool pictures) {
    // The rows as judged when the report was asked for: the result list window rebuilds the
    // shared copy while the pictures are taken.
    const std::vector<stAnalyzeResultItem> rows = report_rows();
    if (!begin_picture_report(dir, pictures))
        return -1;
    SpiReportLinks& l = spi_analyzer_report_links();
    const std::string v = verdict(result_state);
    auto doc = std::make_unique<usr_pdf>();
    if (!doc->get_doc())
        return -1;
    std::vector<std::unique_ptr<pdf_page>> owned;
    owned.push_back(std::make_unique<pdf_page>(doc.get()));
    pdf_page* first = owned.front().get();
    doc->draw_text(first->get_page(), kTitle, 20, 177, 60, 0, 0, 0);
    doc->draw_text(first->get_page(), kSection1, 15, 57, 90, 0, 0, 0);

    const std::uint16_t w2[2] = {100, 100};
    pdf_table info(doc.get(), first, 5, 2, w2, 20, 157, 120);
    const std::string cells[5][2] = {{"Device", l.model_name ? l.model_name() : ""},
                                     {"Version", kVersion},
                                     {"Serial Number", l.serial_number ? l.serial_number() : ""},
                                     {"Date", report_date_text()},
                                     {"Result", v}};
    for (std::uint32_t r = 0; r < 5; ++r)
        for (std::uint32_t c = 0; c < 2; ++c)
            info.set_cell(r, c, cells[r][c]);
    info.draw();
    doc->draw_text(first->get_page(), kSection2, 15, 57, 260, 0, 0, 0);

    const std::size_t n = rows.size();
    const std::uint16_t w7[7] = {60, 60, 60, 60, 60, 60, 40};
    pdf_table summary(doc.get(), first, static_cast<std::uint16_t>(n + 1), 7, w7, 20, 67, 300);
    const char* head[7] = {"Name", "ParamMax", "ParamMin", "ValueMax", "ValueMin", "Value", "Status"};
    for (std::uint32_t c = 0; c < 7; ++c)
        summary.set_cell(0, c, head[c]);
    for (std::size_t i = 0; i < n; ++i) {
        const stAnalyzeResultItem& r = rows[i];
        const std::string* row[7] = {&r.Name, &r.ParamMax, &r.ParamMin, &r.ValueMax, &r.ValueMin, &r.Value, &r.Status};
        for (std::uint32_t c = 0; c < 7; ++c)
            summary.set_cell(static_cast<std::uint32_t>(i + 1), c, *row[c]);
    }
    summary.draw();
    std::vector<pdf_page*> pages{first};
    for (std::size_t k = 1; k < summary.page_count(); ++k) {
        owned.emplace_back(summary.get_page(k));
        pages.push_back(summary.get_page(k));
    }
    // The verdict line goes 15 points below the table's last row: rows that wrap grow taller
    // than 18, and a long table ends on a later page.
    const auto foot = static_cast<std::uint16_t>(summary.end_y() + 15);
    HPDF_Page foot_page = pages.back()->get_page();
    doc->draw_text(foot_page, get_edge_text().c_str(), 10, 67, foot, 0, 0, 0);
    doc->draw_text(foot_page, "TotalResult:", 10, 327, foot, 0, 0, 0);
    doc->draw_text(foot_page, v.c_str(), 10, 417, foot, 0, 0, 0);

    int placed = 0;
    for (const stAnalyzeImageItem& img : report_images) {
        if (!exists(img.path))
            continue;
        if (placed % 2 == 1) {
            HPDF_Page pg = pages.back()->get_page();
            doc->draw_text(pg, img.title.c_str(), 10, 57, 415, 0, 0, 0);
            doc->draw_image(pg, img.path.c_str(), 430, 300, 57, 435);
        } else {
            owned.push_back(std::make_unique<pdf_page>(doc.get()));
            pdf_page* np = owned.back().get();
            pages.push_back(np);
            HPDF_Page pg = np->get_page();
            if (placed == 0) {
                doc->draw_text(pg, kSection3, 15, 57, 50, 0, 0, 0);
                doc->draw_text(pg, img.title.c_str(), 10, 57, 75, 0, 0, 0);
                doc->draw_image(pg, img.path.c_str(), 430, 300, 57, 95);
            } else {
                doc->draw_text(pg, img.title.c_str(), 10, 57, 50, 0, 0, 0);
                doc->draw_image(pg, img.path.c_str(), 430, 300, 57, 70);
            }
        }
        ++placed;
    }
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const std::string t = std::to_string(i + 1) + "/" + std::to_string(pages.size());
        pages[i]->add_title(t.c_str());
    }
    const int rc = doc->save_file(dir.c_str(), name.c_str());
    doc->close();
    if (rc != 0)
        return -1;
    // Everyone may read the report; only the written file is touched.
    ::chmod(join(dir, name).c_str(), 0644);
    return 0;
}

int SPI_Analyzer::save_file_html(const std::string& dir, const std::string& name, bool pictures) {
    const std::vector<stAnalyzeResultItem> rows = report_rows();
    if (!begin_picture_report(dir, pictures))
        return -1;
    SpiReportLinks& l = spi_analyzer_report_links();
    const std::string v = verdict(result_state);
    std::string t = "\xEF\xBB\xBF";
    auto line = [&t](const std::string& s) { t += s + "\n"; };
    line("<!DOCTYPE html>");
    line("<html>");
    line("<head>");
    line("<meta charset=\"utf-8\">");
    t += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\">";
    line(std::string("<title>") + kTitle + "</title>");
    line("<style>");
    const std::pair<const char*, std::vector<const char*>> rules[] = {
        {"body", {"font-family: Arial, sans-serif;", "margin: 20px;"}},
        {".header", {"text-align: center;", "margin-bottom: 20px;"}},
        {"h1", {"margin: 0;", "color: #b22222;"}},
        {".section", {"margin-bottom: 30px;"}},
        {"table", {"width: 80%;", "border-collapse: collapse;", "margin-bottom: 10px;"}},
        {"th, td", {"border: 1px solid #000;", "padding: 8px;", "text-align: center;"}},
        {"th", {"background-color: #f2f2f2;"}},
        {".info-table td", {"width: 50%;", "text-align: left;"}},
    };
    for (const auto& r : rules) {
        line(r.first);
        line("{");
        for (const char* d : r.second)
            line(d);
        line("}");
    }
    line("</style>");
    line("</head>");
    line("<body>");
    line("<div class=\"header\">");
    const std::string logo = read_file_base64(osc::sys_path(kLogo));
    if (!logo.empty())
        line("<img decoding=\"async\" src=\"data:image/png;base64," + logo + "\" width=\"39\" height=\"8\" />");
    line(std::string(" <div class=\"company-name\">") + kCompany + "</div>");
    line(" </div>");
    line(std::string(" <h1 style=\"text-align: center; color: #b22222;\">") + kTitle + "</h1>");
    line("<div class=\"section\">");
    line(std::string(" <h2>") + kSection1 + "</h2>");
    line("<table class=\"info-table\">");
    line("<tbody>");
    const std::pair<const char*, std::string> info[] = {
        {"Device", l.model_name ? l.model_name() : ""},
        {"Version", kVersion},
        {"Serial Number", l.serial_number ? l.serial_number() : ""},
        {"Date", report_date_text()},
        {"Result", v},
    };
    for (const auto& i : info) {
        line("<tr>");
        line(std::string("<td>") + i.first + "</td>");
        line("<td>" + html_escape(i.second) + "</td>");
        line("</tr>");
    }
    line("</tbody>");
    line("</table>");
    line("</div>");
    line("<div class=\"section\">");
    line(std::string("<h2>") + kSection2 + "</h2>");
    line("<table>");
    line("<thead>");
    line("<tr>");
    for (const char* h : {"Name", "ParamMax", "ParamMin", "ValueMax", "ValueMin", "Value", "Status"})
        line(std::string("<th>") + h + "</th>");
    line("</tr>");
    line("</thead>");
    line("<tbody>");
    for (const stAnalyzeResultItem& r : rows) {
        line("<tr>");
        for (const std::string* s : {&r.Name, &r.ParamMax, &r.ParamMin, &r.ValueMax, &r.ValueMin, &r.Value, &r.Status})
            line("<td>" + html_escape(*s) + "</td>");
        line("</tr>");
    }
    line("</tbody>");
    line("</table>");
    line("</div>");
    if (!report_images.empty()) {
        line("<div class=\"section\">");
        line(std::string("<h2>") + kSection3 + "</h2>");
        line("</div>");
        for (const stAnalyzeImageItem& img : report_images) {
            std::ifstream in(img.path, std::ios::binary);
            const std::vector<std::uint8_t> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const std::string data = read_file_base64(img.path);
            if (data.empty())
                continue;
            line("<div class=\"section\">");
            line("<h2>" + html_escape(img.title) + "</h2>");
            // The screenshot at its own size rather than stretched to 1280 x 800.
            line("<img decoding=\"async\" src=\"data:image/png;base64," + data + "\"" + png_size_attributes(png) + " />");
            line("</div>");
        }
    }
    line("</body>");
    line("</html>");
    return write_file(join(dir, name), t) ? 0 : -1;
}
