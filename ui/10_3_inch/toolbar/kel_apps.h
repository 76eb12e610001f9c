#pragma once
// The launcher "APPS": every application as a button in a grid; a touch starts it exactly as
// its toolbar button does, and the edit button opens the toolbar editor. At most one is open.
#include <functional>
#include <vector>

#include "runtime_utils/hook_members.h"
#include "widgets/kel_window.h"

class kel_app_btn;
class kel_btn;

class kel_apps : public kel_window {
public:
    // Closes the open launcher, else opens one on parent; the new launcher or null.
    static kel_apps* new_del_instance(kel_obj* parent);
    ~kel_apps() override;
    void on_delete(kas_event_t* e) override;

    std::vector<kel_app_btn*> app_btns;
    kel_btn* edit_btn = nullptr;
    // The Bode analysis button after the applications (while its entry is installed).
    kel_btn* bode_btn = nullptr;

private:
    explicit kel_apps(kel_obj* parent);
    void add_app_btn(int id);
    void cb_app_click(kas_event_t* e);
    void cb_edit(kas_event_t*);
    void cb_bode(kas_event_t*);
};

// What the launcher's Bode button does (empty: no button).
struct BodeLauncherEntry {
    std::function<void()> open;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = BodeLauncherEntry;
        OSC_FILLS(open);
    }
};
// The entry the Bode windows installed.
BodeLauncherEntry& apps_bode_entry();

// The open launcher (0 or 1 entries).
std::vector<kel_apps*>& apps_windows();
