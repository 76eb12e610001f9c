#include "ui/10_3_inch/main_ui/factory_key_sequence.h"
#include "base/panel_keys.h"

const std::vector<std::uint16_t>& FactoryKeySequence::default_sequence() {
    static const std::vector<std::uint16_t> s{KAE_KEY_DEFAULT, KAE_KEY_ANALYZE, KAE_KEY_DEFAULT,
                                              KAE_KEY_ANALYZE, KAE_KEY_DEFAULT, KAE_KEY_ANALYZE};
    return s;
}

void FactoryKeySequence::set_sequence(const std::vector<std::uint16_t>& keys) {
    seq_ = keys;
    count_ = 0;
}

bool FactoryKeySequence::feed(std::uint16_t code, std::int64_t now_ms) {
    if (seq_.empty())
        return false;
    if (count_ > 0 && now_ms - last_ms_ >= kMaxGapMs)
        count_ = 0;
    if (code != seq_[count_])
        count_ = 0;
    if (code == seq_[count_]) {
        count_++;
        last_ms_ = now_ms;
    }
    if (count_ == (int)seq_.size()) {
        count_ = 0;
        last_ms_ = 0;
        return true;
    }
    return false;
}
