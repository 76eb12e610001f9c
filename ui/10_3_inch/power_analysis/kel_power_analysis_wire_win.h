#pragma once
// The wiring diagram of the current analysis type: a picture and a text telling how to connect
// the probes. Shown while "analysis_wiring_diagram" is on (the window monitor runs the sync);
// closing it in any way turns the cell off, so the pages' wiring buttons follow.
#include <vector>

#include "widgets/kel_window.h"

class kel_img;
class kel_label;

struct pa_wiring_entry {
    const char* keyword;  // power-analysis text: name = title, tip = explanation
    const char* picture;
};

inline constexpr const char* kWiringPicDir = "/run/media/mmcblk0p7/oscillograph/picture_suc/power_analysis/wiring_diagram/";
// By analysis type 0..9.
extern const pa_wiring_entry kWiringTable[10];

class kel_power_analysis_wire_win : public kel_window {
public:
    explicit kel_power_analysis_wire_win(kel_obj* parent);
    ~kel_power_analysis_wire_win() override;

    // Opens one on the main screen while the cell is on and none is open; closes every open
    // one, the newest first, while it is off.
    static void sync();
    static const std::vector<kel_power_analysis_wire_win*>& open_windows();

    kel_img* get_picture() { return picture; }
    kel_label* get_label() { return label; }
    // The picture path shown ("" when none).
    const char* get_picture_path() const { return picture_path; }

private:
    void on_deleted(kas_event_t*);

    kel_img* picture = nullptr;
    kel_label* label = nullptr;
    const char* picture_path = "";
};
