#pragma once
// The link stacks the start-up installs, each subsystem's answers one layer over the base
// (the outermost layer last to land). core_init builds them; the hook list of the composition
// reads from their types which layer answers each question.
#include "AcqCoreWiring.h"
#include "AcquireCoreProvider.h"
#include "CoreYLinks.h"
#include "CounterXLinks.h"
#include "DecodeLayers.h"
#include "DisplayAcqLinks.h"
#include "DisplayTriggerLinks.h"
#include "FrontEndCoreProvider.h"
#include "LaLayers.h"
#include "MeasCoreProvider.h"
#include "NavigationLayers.h"
#include "PanelLedCoreProvider.h"
#include "RecordLayers.h"
#include "SearchLayers.h"
#include "TriggerAxisLinks.h"
#include "UtilityYLinks.h"
#include "XScaleTableProvider.h"
#include "YCoreProvider.h"
#include "YXLinks.h"
#include "analyze_links.h"
#include "area_links.h"
#include "bode_links.h"
#include "fft_links.h"
#include "fft_views.h"
#include "fft_windows.h"
#include "math_links.h"
#include "pass_fail_links.h"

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
// panel LED control the LED slot, the x-scale table its columns and the current sample time.
using InstalledAcqCoreProvider = WithMeasureCore<WithAreaHistogramCore<WithPanelLedCore<WithDecodeCore<
    WithAcquireCore<WithXScaleTable<WithVerticalCore<FrontEndCoreProvider>>>>>>>;
