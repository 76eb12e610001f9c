#include "plugins/jitter/DecompositionAnalyzer.h"

#include "plugins/jitter/SignalRecord.h"

namespace osc::jitter {

void DecompositionAnalyzer::Keep(const DecompositionResult& r, SignalRecord& record)
{
    record.jitterResult.SetTj(r.tj);
    record.jitterResult.SetTjAtBer(r.tjAtBer);
    record.jitterResult.SetDj(r.dj);
    record.jitterResult.SetRj(r.rj);
    qScaleCurves_ = r.qScale;
    bathtubCurves_ = r.bathtub;
    tj_ = r.tj;
    dj_ = r.dj;
    rj_ = r.rj;
    tjAtBer_ = r.tjAtBer;
}

} // namespace osc::jitter
