// Speed of laying out a help page whose text block holds 5,000 bytes, on the display port with
// the installed assets: the label's line breaking and the letter-position searches for the
// text's end.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/bench_ui_root.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "ui/10_3_inch/help/kel_expend_btn.h"
#include "ui/10_3_inch/help/kel_help_win.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "data/language/language_package.h"
#include "thirdpart/lvgl/port/lv_port_disp.h"
#include "toolkit/lvgl.h"

namespace {

// A runtime root with the pictures, fonts and language packages, made once per run; the English
// help file gets an entry whose page is one long text.
struct Ui {
    Ui() {
        // The lists that the teardown below still uses are made first, so that they outlive it.
        kel_obj::deferred_count();
        kel_obj::queued_updates();
        expend_btn_list();
        window_vec();
        root = osc::bench::make_ui_root("help");
        std::string text;
        while (text.size() < 4999)
            text += "The trigger decides which part of the signal is kept. ";
        text.resize(4999);
        // The text ends in a line of its own: the end is searched backwards from there.
        text += "\n";
        std::ofstream(root + "/run/media/mmcblk0p7/oscillograph/language/LNG_00/helpfile.xml")
            << "<?xml version=\"1.0\"?>\n<help_root>\n  <Long:key_LONG>\n    <stage_text_second>" << text
            << std::string(6, ' ') << "</stage_text_second>\n  </Long:key_LONG>\n</help_root>\n";
        disp = osc::bench::start_ui();
    }
    ~Ui() {
        obj_destroy_release();
        lv_deinit();
        obj_destroy_release();
        std::filesystem::remove_all(root);
    }
    std::string root;
    lv_disp_t* disp = nullptr;
};

Ui& ui() {
    static Ui u;
    return u;
}

void BM_RenderPage5000ByteText(benchmark::State& state) {
    ui();
    kel_help_win* w = kel_help_win::get_instance(gScreen());
    w->catalog_set_focus("LONG");
    if (w->get_reader()->content().empty() || w->get_reader()->content()[0]->strings[0].size() < 5000) {
        state.SkipWithError("no 5,000-byte page");
        return;
    }
    for (auto _ : state) {
        w->render_page();
        obj_destroy_release();
    }
    w->close();
    obj_destroy_release();
}
BENCHMARK(BM_RenderPage5000ByteText)->Unit(benchmark::kMillisecond);

} // namespace
