#pragma once
// The "HISTO_RES" window: the ten statistics of the area histogram's current type, refreshed
// with the draw counter (ten times a second while collecting). At most one is open.
#include <vector>

#include "widgets/kel_window.h"

class kel_label;

class kel_histo_result : public kel_window {
public:
    static constexpr int kRows = 10;
    static void open(kel_obj* parent);
    static void close_all();
    static const std::vector<kel_histo_result*>& open_windows();
    ~kel_histo_result() override;

    void refresh();
    void on_setting() override;
    void on_help() override;
    kel_label* get_value(int row) { return row >= 0 && row < kRows ? values[row] : nullptr; }

private:
    explicit kel_histo_result(kel_obj* parent);
    void on_update(kas_event_t*) { refresh(); }
    void forget();
    kel_label* captions[kRows] = {};
    kel_label* values[kRows] = {};
};
