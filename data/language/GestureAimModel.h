#pragma once
// The gesture-aim switch: while on, touch gestures on the main waveform serve the area
// trigger. Kept in the EEPROM; it cannot be switched on in scan or roll mode or while the
// acquisition averages.
#include "data/sys_param/DataCellIO.h"
#include "runtime_utils/hook_members.h"

#include <functional>

enum eGestureAim : std::uint8_t { GESTURE_AIM_OFF = 0, GESTURE_AIM_ON = 1 };

class kel_obj;

// The time base and acquisition questions the refusal reads, filled whole where the core creates
// the model. Empty, a switch-on is taken as asked.
struct GestureAimQueries {
    std::function<bool()> is_scan_or_roll;
    std::function<int()> acq_mode;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = GestureAimQueries;
        OSC_FILLS(is_scan_or_roll);
        OSC_FILLS(acq_mode);
    }
};

class GestureAimModel {
public:
    static constexpr int ACQ_MODE_AVERAGE = 3;

    GestureAimModel();

    // Builds the process-wide model (core start-up, before the settings load).
    static void create();
    static void create_into(GestureAimModel*& holder);
    static GestureAimModel*& instance();

    static eGestureAim get_gesture_aim(GestureAimModel* holder);
    // 0 when a switch-on is refused (the switch is stored off and prompt 42 queued),
    // otherwise the cell's set result.
    static int set_gesture_aim(GestureAimModel* holder, eGestureAim value);
    static int bind_gesture_aim(GestureAimModel* holder, kel_obj* obj);
    static int unbind_gesture_aim(GestureAimModel* holder, kel_obj* obj);

    bool store(eGestureAim value);

    GestureAimQueries& queries() { return queries_; }

    DataCellIO<eGestureAim>* cell() const { return cell_; }

private:
    eGestureAim value_;
    DataCellIO<eGestureAim>* cell_;
    GestureAimQueries queries_;
};
