// The link stacks the start-up installs, described for the hook report: each base names its
// answers (answers()), and the installed stack's type tells which layer gives each, named with
// the file that holds the layer. An answer only the base gives says why in the base.
#include "app/link_stacks.h"

#include <string>

#include "runtime_utils/HookRegistry.h"

namespace {

// The file that holds each layer of the link stacks.
struct LayerFile {
    const char* layer;
    const char* file;
};
constexpr LayerFile kLayerFiles[] = {
    {"AcqTriggerLinks", "core/acquire/AcqTriggerLinks.h"},
    {"FrontEndCoreProvider", "core/hardware/FrontEndCoreProvider.h"},
    {"WithAcquireCore", "core/acquire/AcquireCoreProvider.h"},
    {"WithAcquireXLinks", "core/acquire/AcquireCoreProvider.h"},
    {"WithAnalyzeAcqLinks", "plugins/timing_analyze/analyze_links.h"},
    {"WithAreaHistogramCore", "ui/10_3_inch/area_histogram/area_links.h"},
    {"WithAreaZoomEngineLinks", "ui/10_3_inch/area_histogram/area_links.h"},
    {"WithAreaZoomYLinks", "ui/10_3_inch/area_histogram/area_links.h"},
    {"WithBodeAcqLinks", "plugins/bode/bode_links.h"},
    {"WithCoreYLinks", "core/mso/CoreYLinks.h"},
    {"WithCounterXLinks", "core/counter/CounterXLinks.h"},
    {"WithDecodeAcqLinks", "plugins/decode/DecodeLayers.h"},
    {"WithDecodeCore", "plugins/decode/DecodeLayers.h"},
    {"WithDecodeYLinks", "plugins/decode/DecodeLayers.h"},
    {"WithDisplayAcqLinks", "ui/10_3_inch/display/DisplayAcqLinks.h"},
    {"WithDisplayTriggerLinks", "ui/10_3_inch/display/DisplayTriggerLinks.h"},
    {"WithFftAcqLinks", "plugins/math/fft_links.h"},
    {"WithFftXLinks", "plugins/math/fft_links.h"},
    {"WithFftYLinks", "plugins/math/fft_views.h"},
    {"WithLaAcqLinks", "core/logic_analyzer/LaLayers.h"},
    {"WithLaCore", "core/logic_analyzer/LaLayers.h"},
    {"WithLaEngineLinks", "core/logic_analyzer/LaLayers.h"},
    {"WithLaTriggerLinks", "core/logic_analyzer/LaLayers.h"},
    {"WithLaXLinks", "core/logic_analyzer/LaLayers.h"},
    {"WithLaYLinks", "core/logic_analyzer/LaLayers.h"},
    {"WithMarkListFftEngineLinks", "ui/10_3_inch/math/fft_windows.h"},
    {"WithMathAcqLinks", "plugins/math/math_links.h"},
    {"WithMathEngineLinks", "plugins/math/math_links.h"},
    {"WithMathXLinks", "plugins/math/math_links.h"},
    {"WithMathYLinks", "plugins/math/math_links.h"},
    {"WithMeasureCore", "core/measure/MeasCoreProvider.h"},
    {"WithNavigationAcqLinks", "plugins/navigation/NavigationLayers.h"},
    {"WithPanelLedCore", "core/panel_leds/PanelLedCoreProvider.h"},
    {"WithPassFailAcqLinks", "plugins/pass_fail/pass_fail_links.h"},
    {"WithPassFailEngineLinks", "plugins/pass_fail/pass_fail_links.h"},
    {"WithPassFailFftEngineLinks", "plugins/pass_fail/pass_fail_links.h"},
    {"WithPassFailXLinks", "plugins/pass_fail/pass_fail_links.h"},
    {"WithPassFailYLinks", "plugins/pass_fail/pass_fail_links.h"},
    {"WithRecordAcqLinks", "plugins/record/RecordLayers.h"},
    {"WithRecordEngineLinks", "plugins/record/RecordLayers.h"},
    {"WithRecordGuardLinks", "plugins/record/RecordLayers.h"},
    {"WithSearchAcqLinks", "plugins/search/SearchLayers.h"},
    {"WithTriggerXLinks", "core/trigger/TriggerAxisLinks.h"},
    {"WithTriggerYLinks", "core/trigger/TriggerAxisLinks.h"},
    {"WithUtilityYLinks", "app/UtilityYLinks.h"},
    {"WithVerticalCore", "core/vertical/YCoreProvider.h"},
    {"WithVerticalXLinks", "core/vertical/YXLinks.h"},
    {"WithXScaleTable", "core/horizontal/XScaleTableProvider.h"},
};

std::string layer_file(const std::string& layer) {
    for (const LayerFile& l : kLayerFiles)
        if (layer == l.layer)
            return l.file;
    return std::string();
}

// One link stack: the answers its base names, each with the layer of the installed stack that
// gives it.
template <class Installed, class Base>
void stack(osc::HookRegistry& r, const char* group) {
    osc::LinkStack<Installed, Base> g(r, group, layer_file);
    Base::answers(g);
}

} // namespace

void describe_link_stacks(osc::HookRegistry& r) {
    stack<InstalledAcqLinks, AcqLinks>(r, "AcqLinks");
    stack<InstalledAcqEngineLinks, AcqEngineLinks>(r, "AcqEngineLinks");
    stack<InstalledXLinks, XLinks>(r, "XLinks");
    stack<InstalledYLinks, YLinks>(r, "YLinks");
    stack<InstalledFftEngineLinks, FftEngineLinks>(r, "FftEngineLinks");
    stack<InstalledTriggerSystemLinks, TriggerSystemLinks>(r, "TriggerSystemLinks");
    stack<InstalledAcqCoreProvider, AcqCoreProvider>(r, "AcqCoreProvider");
}
