#include "plugins/jitter/EyeMatrix.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace osc::jitter {

namespace {

std::int32_t RoundAway(float x) { return static_cast<std::int32_t>(std::round(x)); }

float LargestCell(const EyeMatrix& m)
{
    float largest = 0.0f;
    for (const auto& column : m) {
        for (float c : column) largest = std::max(largest, c);
    }
    return largest;
}

std::size_t FirstLength(const EyeMatrix& m) { return m.empty() ? 0 : m.front().size(); }

} // namespace

EyeMatrix BuildEyeMatrix(std::int32_t levels, std::int32_t columns, std::int32_t levelRange, std::int32_t d,
                         const SampleSource& x, const std::vector<float>& p, std::vector<std::int32_t>& hist,
                         float offset, float scale)
{
    EyeMatrix m(static_cast<std::size_t>(std::max(columns, 0)),
                std::vector<float>(static_cast<std::size_t>(std::max(levels, 0)), 0.0f));
    hist.assign(static_cast<std::size_t>(std::max(levels, 0)), 0);
    if (m.empty() || levels <= 0 || d < 2) return m;
    const std::int64_t n = x.Size();
    const float levelScale = static_cast<float>(levels) / static_cast<float>(levelRange);
    auto hit = [&](std::int32_t c, std::int32_t r) {
        if (c >= 0 && c < columns && r >= 0 && r < levels) m[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)] += 1.0f;
    };

    for (std::size_t k = 0; k + 1 < p.size(); ++k) {
        const float h = p[k];
        const float l = p[k + 1];
        const std::int32_t grow = RoundAway(static_cast<float>(d) - (l - h + 1.0f));
        const std::int64_t start = RoundAway(h - static_cast<float>(grow) * 0.5f);
        const std::int64_t stop = RoundAway(l + static_cast<float>(grow) * 0.5f);
        if (stop + 2 < start) continue;
        const float perSample = static_cast<float>(d) / static_cast<float>(stop - start + 1);
        bool havePrevious = false;
        std::int32_t c0 = 0;
        std::int32_t r0 = 0;
        for (std::int64_t i = 0; i <= stop - start + 2; ++i) {
            const std::int64_t s = start + i;
            if (s < 0 || s >= n) continue;
            const float levelF = ((x.At(s) - offset) / scale) * levelScale;
            if (!(levelF > -1.0f) || !(levelF < static_cast<float>(levelRange))) continue;
            const auto level = static_cast<std::int32_t>(levelF);
            if (level < 0 || level >= levelRange || level >= levels) continue;
            const float u = perSample * static_cast<float>(i);
            const std::int32_t column = RoundAway(u * static_cast<float>(columns - 1) / static_cast<float>(d - 1));
            if (column < 0 || column >= columns) continue;
            if (!havePrevious) {
                hit(column, level);
            } else {
                const std::int32_t dx = column - c0;
                const std::int32_t dy = level - r0;
                if (dx > std::abs(dy)) {
                    const float slope = static_cast<float>(dy) / static_cast<float>(dx);
                    for (std::int32_t j = 0; j < dx; ++j) {
                        hit(c0 + j, r0 + static_cast<std::int32_t>(static_cast<float>(j) * slope));
                    }
                } else {
                    const std::int32_t ady = std::abs(dy);
                    for (std::int32_t j = 0; j < ady; ++j) {
                        const auto dc = static_cast<std::int32_t>(static_cast<float>(j) * static_cast<float>(dx)
                                                                  / static_cast<float>(ady));
                        hit(c0 + dc, dy > 0 ? r0 + j : r0 - j);
                    }
                }
            }
            const auto centre = static_cast<double>(RoundAway(u));
            if (0.4 * d <= centre && centre <= 0.6 * d) ++hist[static_cast<std::size_t>(level)];
            havePrevious = true;
            c0 = column;
            r0 = level;
        }
    }
    return m;
}

EyeMatrix BuildEyePointMatrix(std::int32_t levels, const std::vector<float>& x, const std::vector<float>& p,
                              std::vector<std::int32_t>& hist, float offset, float scale, float d, float e)
{
    const auto cols = static_cast<std::int32_t>(std::ceil(d * e));
    const auto g = static_cast<std::int64_t>(static_cast<double>(d * e) + 0.5);
    EyeMatrix m(static_cast<std::size_t>(std::max(cols, 0)),
                std::vector<float>(static_cast<std::size_t>(std::max(levels, 0)), 0.0f));
    hist.assign(static_cast<std::size_t>(std::max(levels, 0)), 0);
    if (m.empty() || levels <= 0) return m;
    const auto n = static_cast<std::int64_t>(x.size());
    for (std::size_t k = 0; k + 1 < p.size(); ++k) {
        const std::int64_t v = (g - static_cast<std::int64_t>(p[k + 1] - p[k] + 1.0f)) >> 1;
        const std::int64_t stop = static_cast<std::int64_t>(p[k + 1]) + v;
        const std::int64_t start = static_cast<std::int64_t>(p[k] + 1.0f) - v;
        if (start > stop + 2) continue;
        for (std::int64_t s = std::max<std::int64_t>(start, 0); s <= stop + 2 && s < n; ++s) {
            const float level = (x[static_cast<std::size_t>(s)] - offset) / scale;
            if (!(level >= 0.0f) || !(level < static_cast<float>(levels))) continue;
            const auto column = static_cast<std::int64_t>(static_cast<double>(s - start)
                                                          + static_cast<double>(g - (stop - start + 1)) * 0.5 + 0.5);
            if (column < 0 || column >= cols) continue;
            const auto r = static_cast<std::size_t>(level);
            m[static_cast<std::size_t>(column)][r] = 1.0f;
            if (0.4 * cols <= static_cast<double>(column) && static_cast<double>(column) <= 0.6 * cols) ++hist[r];
        }
    }
    return m;
}

EyeMatrix& AddMatrix(EyeMatrix& into, const EyeMatrix& from)
{
    const std::size_t columns = std::min(into.size(), from.size());
    const std::size_t levels = std::min(FirstLength(into), FirstLength(from));
    for (std::size_t t = 0; t < columns; ++t) {
        for (std::size_t r = 0; r < levels && r < into[t].size() && r < from[t].size(); ++r) into[t][r] += from[t][r];
    }
    return into;
}

EyeMatrix RotateMatrix(const EyeMatrix& m)
{
    const std::size_t n = m.size();
    const std::size_t c = FirstLength(m);
    EyeMatrix out(c, std::vector<float>(n, 0.0f));
    for (std::size_t t = 0; t < n; ++t) {
        for (std::size_t r = 0; r < c && r < m[t].size(); ++r) out[c - 1 - r][t] = m[t][r];
    }
    return out;
}

EyeMatrix QuantizeMatrix(EyeMatrix& m)
{
    const float largest = LargestCell(m);
    if (largest != 0.0f) {
        const float step = largest / 8.0f;
        for (auto& column : m) {
            for (float& c : column) c = step * std::ceil(c / step);
        }
    }
    return m;
}

EyeMatrix FrameMatrix(const EyeMatrix& m)
{
    if (m.empty() || LargestCell(m) == 0.0f || m.front().empty()) return m;
    auto occupied = [](const std::vector<float>& list) {
        return std::any_of(list.begin(), list.end(), [](float c) { return c != 0.0f; });
    };
    std::size_t first = 0;
    while (!occupied(m[first])) ++first;
    std::size_t last = m.size() - 1;
    while (!occupied(m[last])) --last;
    if (first == last) return m;
    const auto e = static_cast<std::int64_t>(last - first + 1);
    auto f = static_cast<std::int64_t>(std::ceil(1.25 * static_cast<double>(e)));
    if ((f - e) % 2 != 0) ++f;
    const std::size_t cells = m.front().size();
    EyeMatrix out(static_cast<std::size_t>(f), std::vector<float>(cells, 0.0f));
    const auto at = static_cast<std::size_t>((f - e) / 2);
    for (std::size_t i = first; i <= last; ++i) {
        std::copy_n(m[i].begin(), std::min(cells, m[i].size()), out[at + i - first].begin());
    }
    return out;
}

EyeMatrix OffsetMatrix(EyeMatrix& m)
{
    const float largest = LargestCell(m);
    if (largest != 0.0f) {
        for (auto& column : m) {
            for (float& c : column) {
                if (c != 0.0f) c = std::ceil(c + largest);
            }
        }
    }
    return m;
}

EyeMatrix TestPatternMatrix(EyeMatrix& m)
{
    if (LargestCell(m) > 0.0f) m = EyeMatrix{{20.0f, 1.0f}, {1.0f, 20.0f}};
    return m;
}

} // namespace osc::jitter
