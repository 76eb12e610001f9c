// A 10,002-row, 2-column PDF report, from the first set_cell to the saved file (about 250
// pages, the longest table a report export writes).
#include "plugins/libHaru/pdf_page.h"
#include "plugins/libHaru/pdf_table.h"
#include "platform/sys_path.h"
#include "plugins/libHaru/usr_pdf.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

void BM_PdfReport10002Rows(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("pdf_bench_" + std::to_string(::getpid()));
    osc::set_sys_root(root.string());
    const fs::path font = root.string() + usr_pdf::kFontPath;
    fs::create_directories(font.parent_path());
    fs::copy_file("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", font);
    fs::create_directories(root / "out");
    const std::uint16_t widths[] = {200, 200};
    for (auto _ : state) {
        usr_pdf pdf;
        auto* first = new pdf_page(&pdf);
        pdf_table table(&pdf, first, 1, 2, widths, 20, 57, 65);
        table.set_cell(0, 0, "Index");
        table.set_cell(0, 1, "Value");
        for (std::uint32_t r = 1; r < 10002; ++r) {
            table.set_cell(r, 0, std::to_string(r));
            table.set_cell(r, 1, std::to_string(r * 0.125) + " V");
        }
        table.draw();
        const std::size_t n = table.page_count();
        for (std::size_t i = 0; i < n; ++i)
            table.get_page(i)->add_title((std::to_string(i + 1) + "/" + std::to_string(n)).c_str());
        if (pdf.save_file((root / "out").c_str(), "report.pdf") != 0)
            state.SkipWithError("report not written");
        for (std::size_t i = 0; i < n; ++i)
            delete table.get_page(i);
    }
    fs::remove_all(root);
}
BENCHMARK(BM_PdfReport10002Rows)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
