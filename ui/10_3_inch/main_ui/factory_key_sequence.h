#pragma once
// The service staff's way into factory calibration: a fixed sequence of front-panel keys,
// each press within 1000 ms of the previous one. The sequence is a setting (set_sequence);
// the default is DEFault, ANALyze, DEFault, ANALyze, DEFault, ANALyze (85 16 85 16 85 16),
// keys whose own actions only open and close dialogs. A wrong key or a pause of 1000 ms or
// more starts over; the current press may then count as the first of a new sequence.
#include <cstdint>
#include <vector>

class FactoryKeySequence {
public:
    static constexpr std::int64_t kMaxGapMs = 1000;
    static const std::vector<std::uint16_t>& default_sequence();

    FactoryKeySequence() : seq_(default_sequence()) {}
    // An empty sequence never completes.
    void set_sequence(const std::vector<std::uint16_t>& keys);
    const std::vector<std::uint16_t>& sequence() const { return seq_; }
    // One key press at now_ms; true when it completes the sequence (the count resets).
    bool feed(std::uint16_t code, std::int64_t now_ms);
    int count() const { return count_; }

private:
    std::vector<std::uint16_t> seq_;
    int count_ = 0;
    std::int64_t last_ms_ = 0;
};
