#pragma once
// The file chooser of the generator's arbitrary waves: .csv and .bsv files under the
// instrument's arbitrary-wave directory and the local storage, with a preview of the
// highlighted file. It applies nothing itself: its opener takes the confirmed path on the
// window's VALUE_CHANGED event and closes it.
#include <vector>

#include "ui/10_3_inch/storage/kel_file_explorer.h"

class kel_wave_plotter;

class kel_arb_file_explorer : public kel_file_explorer {
  public:
    // The open explorer, or a new one on the main screen (parent is not used).
    static kel_arb_file_explorer* get(kel_obj* parent);

    explicit kel_arb_file_explorer(kel_obj* parent);
    ~kel_arb_file_explorer() override;

    void on_selection_changed() override;
    // The 200-sample preview of a file (flat when it cannot be read).
    static void preview_samples(const char* path, int16_t* out);

    kel_wave_plotter* preview = nullptr;

  private:
    void forget();
    void cb_deleted(kas_event_t* e);
};

std::vector<kel_arb_file_explorer*>& arb_explorer_list();
