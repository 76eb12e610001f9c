#include "app/autoset_wiring.h"

#include "core/autoset/AutoSetControl.h"
#include "core/hardware/DeferredActions.h"
#include "core/mso/main_screen_parts.h"
#include "plugins/scpi/scpi_cmd/scpi_special_services.h"

void connect_autoset() {
    // The key handler runs under "mtx_lvgl", which comes after "mtxMainThread" in the lock
    // order: the acquisition thread runs the autoset.
    get_main_screen_parts().auto_set_operate = [] {
        post_deferred_action(
            [] {
                if (AutoSetControl* a = get_auto_set_controller())
                    a->auto_set_operate();
            },
            "auto_set_operate");
    };
    // The command handler holds no lock; the autoset takes "mtxMainThread" itself.
    scpi_services().autoset = [] {
        AutoSetControl* a = get_auto_set_controller();
        if (!a)
            return false;
        a->auto_set_operate();
        return true;
    };
}
