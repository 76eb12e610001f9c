#pragma once
// Factory mode: entering it runs the production's factory application (when it is installed)
// and puts a moving watermark over the screen; a marker file makes every start enter it again;
// leaving it removes the watermark and the marker. The factory calibration window, the remote
// factory commands, the default setup and the start-up reach it.
#include <functional>
#include <string>
#include <utility>

#include "runtime_utils/hook_members.h"

inline constexpr const char* kFactoryAppPartition = "/run/media/mmcblk0p7";
inline constexpr const char* kFactoryAppPath = "/run/media/mmcblk0p7/oscillograph/factory_app";
// Only its presence matters; nothing here writes it.
inline constexpr const char* kFactoryMarkerPath = "/run/media/mmcblk0p7/oscillograph/lic/factory.lic";

// What factory mode reaches outside the window layer; an empty entry is absent. Links, not
// calls, because the factory mode tests hand their own serial and take the end of the program.
struct FactoryModeLinks {
    // The board serial handed to the factory application.
    std::function<std::string()> serial;
    // Ends the program in order: work in progress finishes and the stores reach the disk first.
    std::function<void()> end_process;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = FactoryModeLinks;
        OSC_FILLS(serial);
        OSC_FILLS(end_process);
    }
};
FactoryModeLinks& factory_mode_links();

// Runs the factory application with the serial as its one argument (blocking the caller until
// it ends) and shows the watermark once. Any thread: the watermark is made under "mtx_lvgl",
// so a caller that holds "mtxMainThread" (a remote command) keeps the lock order.
void open_factory_mode();
// Closes the watermark; with the marker present, removes it and, with end_process, ends the
// program in order. Without a marker the program goes on.
void exit_factory_mode(bool end_process);
// Deletes the factory application.
void remove_factory_app();
// Enters factory mode when the marker exists (once, when the main screen is built).
void check_factory_marker();
// A watermark is shown.
bool factory_mode_on();
// Where the watermark moves for a seed: x in 0..1154, y in 0..755.
std::pair<int, int> factory_logo_position(unsigned seed);
