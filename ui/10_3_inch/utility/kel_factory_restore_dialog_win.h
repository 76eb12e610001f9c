#pragma once
// The factory restore confirmation of the basic settings page: on OK every setting goes back
// to its default, the web login password to the device default, and the local storage folder
// is emptied (its picture, wave and setting folders stay, empty). At most one is open.
#include <functional>

#include "runtime_utils/hook_members.h"
#include "widgets/kel_dialog_win.h"

inline constexpr const char* kLocalStorageDir = "/run/media/mmcblk0p8/storage";

// A link rather than a call: the dialog tests count the resets instead of writing the web
// login store.
struct FactoryRestoreLinks {
    // Puts the device default web login password back (empty: web control is not built in).
    std::function<void()> reset_web_password;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = FactoryRestoreLinks;
        OSC_FILLS(reset_web_password);
    }
};
FactoryRestoreLinks& factory_restore_links();

// The whole factory restore. When the instrument is in factory mode the default setup ends
// the program before the storage folder is touched.
void factory_restore();

class kel_factory_restore_dialog_win : public kel_dialog_win {
public:
    static bool new_instance();
    static kel_factory_restore_dialog_win* instance();

    kel_factory_restore_dialog_win();
    ~kel_factory_restore_dialog_win() override;

    bool on_confirm() override;
    bool on_cancel() override;
    void on_help() override;
};
