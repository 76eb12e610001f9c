#pragma once
// The bathtub and Q-scale curves of a decomposition analyzer as plotted curves: across one
// unit interval in UI, or in seconds over one unit interval (two for a data signal).
#include "plugins/jitter/JitterCurve.h"
#include "plugins/jitter/MJSQAnalyzer.h"
#include "plugins/jitter/NQScaleAnalyzer.h"
#include "plugins/jitter/SignalRecord.h"

namespace osc::jitter {

class CurveViews {
public:
    static constexpr double kAxisSecond = 5000.0;

    template <typename Analyzer>
    static JitterCurve BathtubView(const Analyzer& a)
    {
        return JitterCurve(a.BathtubCurves(), "UI", "BER", 1.0 / static_cast<double>(Points(a)), kAxisSecond);
    }
    template <typename Analyzer>
    static JitterCurve QScaleView(const Analyzer& a, const SignalRecord& r)
    {
        return JitterCurve(a.QScaleCurves(), "Second", "Constant", TimeStep(Points(a), r), kAxisSecond);
    }
    template <typename Analyzer>
    static JitterCurve BathtubTimeView(const Analyzer& a, const SignalRecord& r)
    {
        return JitterCurve(a.BathtubCurves(), "Second", "Constant", TimeStepSingle(Points(a), r), kAxisSecond);
    }
    template <typename Analyzer>
    static JitterCurve QScaleTimeView(const Analyzer& a, const SignalRecord& r)
    {
        return JitterCurve(a.QScaleCurves(), "Second", "Constant", TimeStepSingle(Points(a), r), kAxisSecond);
    }

private:
    template <typename Analyzer>
    static std::size_t Points(const Analyzer& a)
    {
        return a.BathtubCurves().empty() ? 0 : a.BathtubCurves().front().size();
    }
    static double Span(const SignalRecord& r)
    {
        return static_cast<double>(r.uiSamples) * (r.signalKind == 1 ? 2.0 : 1.0);
    }
    static double TimeStep(std::size_t n, const SignalRecord& r)
    {
        return (1.0 / static_cast<double>(r.SampleRate())) / static_cast<double>(n) * Span(r);
    }
    static double TimeStepSingle(std::size_t n, const SignalRecord& r)
    {
        return static_cast<double>((1.0f / r.SampleRate()) / static_cast<float>(n) * static_cast<float>(Span(r)));
    }
};

} // namespace osc::jitter
