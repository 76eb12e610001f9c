#pragma once
// The "fft marklist" window: the detected peaks of one FFT channel (number, frequency, level;
// at most ten rows), rebuilt whenever the channel's draw counter advances. A channel has at
// most one such window; however it goes, its channel's mark list is off afterwards.
#include <cstdint>
#include <vector>

#include "widgets/kel_window.h"

class kel_table;

class kel_marklist_result : public kel_window {
public:
    kel_marklist_result(kel_obj* parent, uint16_t channel);
    ~kel_marklist_result() override;

    void refresh();
    void on_close() override { forget(); }

    // Creates a window for the channel unless it has one.
    static void open_for_channel(kel_obj* parent, int channel);
    // Closes the channel's window when it has one.
    static void close_for_channel(int channel);
    // Any thread: the channel's window closes at the mark list monitor's next pass (the FFT
    // controller asks from the acquisition thread, where UI objects must not be touched).
    static void request_close(int channel);
    // UI thread: closes the windows asked for by request_close.
    static void close_requested();
    // The channel's window, null when none.
    static kel_marklist_result* for_channel(int channel);
    static const std::vector<kel_marklist_result*>& open_windows();

    kel_table* get_table() { return table; }

    uint16_t channel = 0;
    char number_text[20] = {};
    char freq_text[20] = {};
    char level_text[20] = {};
    kel_table* table = nullptr;

private:
    void on_table_update(kas_event_t*) { refresh(); }
    // Leaves the list and the channel's slot, and switches the channel's mark list off (once).
    void forget();
    bool registered = false;
};
