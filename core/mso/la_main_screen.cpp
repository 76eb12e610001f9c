#include "core/mso/la_main_screen.h"

#include "core/logic_analyzer/LaDraw.h"
#include "core/logic_analyzer/Logic_Analyzer_Control.h"
#include "core/mso/main_screen_parts.h"
#include "core/wave_display/wave_window/WaveDisplayHooks.h"
#include "core/wave_display/wave_window/WaveWindow.h"

void connect_la_main_screen() {
    main_screen_parts& p = get_main_screen_parts();
    p.threshold_is_custom = [](bool high) {
        Logic_Analyzer_Control* c = Logic_Analyzer_Control::instance();
        if (!c)
            return false;
        LogicAnalyzerModel::AnalyzerCells& a = c->model().cells();
        return (high ? a.threshold_h8_is_custom->get() : a.threshold_l8_is_custom->get()) != 0;
    };
    p.get_threshold = [](bool high) {
        Logic_Analyzer_Control* c = Logic_Analyzer_Control::instance();
        return c ? static_cast<int>(high ? c->get_h8_channel_threshold(0) : c->get_l8_channel_threshold(0)) : 0;
    };
    p.set_threshold = [](bool high, int mv, bool notify) {
        if (Logic_Analyzer_Control* c = Logic_Analyzer_Control::instance()) {
            if (high)
                c->set_h8_channel_threshold(0, mv, notify);
            else
                c->set_l8_channel_threshold(0, mv, notify);
        }
    };
}

WaveOverlay la_wave_overlay() {
    return {
        .draw = [](const WaveLayerTarget& t) {
            draw_logic_analyzer(t.window, LaRect{t.rect.x, t.rect.y, t.rect.width, t.rect.height}, t.layer == 1);
        },
    };
}
