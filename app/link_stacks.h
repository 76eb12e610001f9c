#pragma once
// The link stacks the start-up installs, each subsystem's answers one layer over the base
// (the outermost layer last to land). core_init builds them; the hook report reads from their
// types which layer answers each question (describe_link_stacks, in link_stacks.cpp).
#include "core/acquire/AcqTriggerLinks.h"
#include "core/acquire/AcquireCoreProvider.h"
#include "core/mso/CoreYLinks.h"
#include "core/counter/CounterXLinks.h"
#include "plugins/decode/DecodeLayers.h"
#include "ui/10_3_inch/display/DisplayAcqLinks.h"
#include "ui/10_3_inch/display/DisplayTriggerLinks.h"
#include "core/hardware/FrontEndCoreProvider.h"
#include "core/logic_analyzer/LaLayers.h"
#include "core/measure/MeasCoreProvider.h"
#include "plugins/navigation/NavigationLayers.h"
#include "core/panel_leds/PanelLedCoreProvider.h"
#include "plugins/record/RecordLayers.h"
#include "plugins/search/SearchLayers.h"
#include "core/trigger/TriggerAxisLinks.h"
#include "app/UtilityYLinks.h"
#include "core/horizontal/XScaleTableProvider.h"
#include "core/vertical/YCoreProvider.h"
#include "core/vertical/YXLinks.h"
#include "plugins/timing_analyze/analyze_links.h"
#include "ui/10_3_inch/area_histogram/area_links.h"
#include "plugins/bode/bode_links.h"
#include "plugins/math/fft_links.h"
#include "plugins/math/fft_views.h"
#include "ui/10_3_inch/math/fft_windows.h"
#include "plugins/math/math_links.h"
#include "plugins/pass_fail/pass_fail_links.h"

// The read's FFT hand-off, the timebase's FFT reload and the math channels' steps stack on
// the pipeline's links; the decoders read their records, the timing analysis and the
// pass/fail test check each acquisition; the display settings choose vectors or dots.
using InstalledAcqLinks = WithDisplayAcqLinks<WithNavigationAcqLinks<WithRecordAcqLinks<WithSearchAcqLinks<WithBodeAcqLinks<
    WithPassFailAcqLinks<WithMathAcqLinks<WithAnalyzeAcqLinks<WithLaAcqLinks<WithDecodeAcqLinks<WithFftAcqLinks<AcqLinks>>>>>>>>>>>;
using InstalledXLinks = WithRecordGuardLinks<WithPassFailXLinks<WithMathXLinks<WithLaXLinks<WithFftXLinks<
    WithCounterXLinks<WithAcquireXLinks<WithTriggerXLinks<WithVerticalXLinks<XLinks>>>>>>>>>;
// The trigger asks the logic analyzer whether it is on and for the digital thresholds.
using InstalledTriggerSystemLinks = WithDisplayTriggerLinks<WithLaTriggerLinks<AcqTriggerLinks>>;
// The display engine marks the columns outside the mask, takes its zoom gain and offset from
// the area zoom window and its custom-bandwidth FIR from the math filters. The scan read
// reaches the digital channels too.
using InstalledAcqEngineLinks = WithRecordEngineLinks<WithAreaZoomEngineLinks<WithMathEngineLinks<
    WithPassFailEngineLinks<WithLaEngineLinks<AcqEngineLinks>>>>>;
// An FFT length that moves the acquisition depth stops a running test.
using InstalledFftEngineLinks = WithMarkListFftEngineLinks<WithPassFailFftEngineLinks<FftEngineLinks>>;
using InstalledYLinks = WithRecordGuardLinks<WithAreaZoomYLinks<WithPassFailYLinks<WithMathYLinks<WithUtilityYLinks<
    WithLaYLinks<WithDecodeYLinks<WithFftYLinks<WithTriggerYLinks<WithCoreYLinks<YLinks>>>>>>>>>>;
// The decoder answers the register operations' bit-period questions from its bus cells, the
// panel LED control the LED slot, the x-scale table its columns and the current sample time,
// the logic analyzer whether the digital channels are on.
using InstalledAcqCoreProvider = WithLaCore<WithMeasureCore<WithAreaHistogramCore<WithPanelLedCore<WithDecodeCore<
    WithAcquireCore<WithXScaleTable<WithVerticalCore<FrontEndCoreProvider>>>>>>>>;

namespace osc {
class HookRegistry;
}
// Describes every link stack's answers with the layer that gives each.
void describe_link_stacks(osc::HookRegistry& r);
