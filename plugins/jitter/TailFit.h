#pragma once
// The tail-fit decomposition of the accumulated TIE histogram: left and right tails,
// their probabilities of lying at least that far out, parabolas fitted to the logarithm
// of the outer parts, total jitter at BER 1e-12, dual-Dirac deterministic and random
// jitter, and the bathtub and Q-scale rows.
#include "plugins/jitter/DecompositionResult.h"
#include "plugins/jitter/TieBin.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace osc::jitter {

class TailFit {
public:
    static constexpr std::size_t kMaxWorkingBins = 500;
    static constexpr std::size_t kMinWorkingBins = 30;
    static constexpr std::size_t kMinTail = 15;
    static constexpr int kMaxPasses = 9;

    static DecompositionResult TailFitDecompose(const std::vector<TieBin>& bins, float scale, float ui);
    // The histogram in samples, merged into at most kMaxWorkingBins groups.
    static std::vector<TieBin> WorkingBins(const std::vector<TieBin>& bins, float scale);

    // Cuts a tail (centre outward) at the first pair of empty entries in its outer half
    // (tails of more than 30 entries), then fills single gaps with 1 and drops an empty
    // remainder; the last entry is never changed.
    template <typename T>
    static void TrimTail(std::vector<T>& tail);
};

template <typename T>
void TailFit::TrimTail(std::vector<T>& tail)
{
    if (tail.size() > 30) {
        for (std::size_t i = tail.size() / 2; i + 1 < tail.size(); ++i) {
            if (tail[i] + tail[i + 1] == T{}) {
                tail.erase(tail.begin() + static_cast<std::ptrdiff_t>(i), tail.end());
                break;
            }
        }
    }
    if (tail.size() > 1) {
        for (std::size_t i = 0; i + 1 < tail.size(); ++i) {
            T rest{};
            for (std::size_t j = i; j < tail.size(); ++j) rest += tail[j];
            if (rest == T{}) {
                tail.erase(tail.begin() + static_cast<std::ptrdiff_t>(i), tail.end());
                break;
            }
            if (tail[i] == T{}) tail[i] = T{1};
        }
    }
}

} // namespace osc::jitter
