#pragma once
// The SOA test as a dock window ("SOA_RESULT"): the display pipeline draws the mask and the
// V-I trace into its wave window (source 20); the window adds the axis labels of the plot
// range and an info box with the tested, passed and failed counts and the verdict. Open while
// "soa_wave" is on (the window monitor runs the sync); closing it turns the setting off.
#include <cstdint>
#include <string>
#include <vector>

#include "data/lvgl_interface/kel_deferred.h"
#include "widgets/kel_dock_window.h"

class WaveWindow;
class kel_even_label;
class kel_img;
class kel_label;

class kel_soa_wave_win : public kel_dock_window {
public:
    static constexpr int kLabels = 7;
    static constexpr int16_t kWaveSource = 20;

    kel_soa_wave_win(std::uint8_t vol_src, std::uint8_t cur_src);
    ~kel_soa_wave_win() override;

    // Opens one with the analysis sources while "soa_wave" is on and none is open; closes
    // every open one while it is off.
    static void toggle_by_setting();
    static const std::vector<kel_soa_wave_win*>& open_windows();

    void on_delete(kas_event_t* e) override;
    void on_setting() override;
    void on_help() override;
    void show_focus(bool focused) override;
    void on_layout() override;

    void update_x_labels();
    void update_y_labels();
    void update_counts();
    void update_texts();

    kel_even_label* get_x_labels() { return x_labels; }
    kel_even_label* get_y_labels() { return y_labels; }
    kel_label* get_info_label(int k) { return k >= 0 && k < 4 ? info_labels[k] : nullptr; }
    WaveWindow* get_wave_window() { return wave_win; }
    const std::string& get_verdict_text(int k) const { return verdicts[k & 1]; }

private:
    void build();
    void cb_x_labels(kas_event_t*) { update_x_labels(); }
    void cb_y_labels(kas_event_t*) { update_y_labels(); }
    // Updates arrive with the cells' lock held, which ranks before the counters' lock: the
    // counts are read on the timer pass.
    void cb_counts(kas_event_t*) { counts_step_.request(); }
    void cb_language(kas_event_t*) { texts_step_.request(); }
    void close_setting();

    std::uint8_t vol_src;
    std::uint8_t cur_src;
    WaveWindow* wave_win = nullptr;
    kel_even_label* x_labels = nullptr;
    kel_even_label* y_labels = nullptr;
    kel_img* info_box = nullptr;
    kel_label* info_labels[4] = {};
    std::string captions[4];
    std::string verdicts[2];
    bool destroying = false;
    kel_deferred counts_step_{this, [this] { update_counts(); }};
    kel_deferred texts_step_{this, [this] { update_texts(); }};
};
