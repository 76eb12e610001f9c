#pragma once
// The "PASS_FAIL" result window: total, pass and fail counts and the fail ratio, refreshed
// with every pass/fail draw tick; it also carries out the stop actions when the FPGA reports
// its stop condition. At most one is open.
#include <vector>

#include "widgets/kel_window.h"

class kel_table;

class kel_passfail_result : public kel_window {
public:
    static constexpr uint32_t kGreen = 0xFF21B14C, kYellow = 0xFFFFF200;
    static const std::vector<kel_passfail_result*>& open_windows();
    ~kel_passfail_result() override;

    void refresh();
    void on_close() override;
    void on_setting() override;
    kel_table* get_table() { return table; }
    uint32_t ratio_colour() const { return ratio_rgb; }

private:
    friend void open_passfail_result();
    friend void close_passfail_results();
    explicit kel_passfail_result(kel_obj* parent);
    void on_update(kas_event_t*) { refresh(); }
    void forget();
    kel_table* table = nullptr;
    char texts[3][20] = {};
    uint32_t ratio_rgb = kGreen;
};

void open_passfail_result();
void close_passfail_results();
// The open result window, if any.
kel_passfail_result* current_passfail_result();
