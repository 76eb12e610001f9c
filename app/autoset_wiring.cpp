#include "app/autoset_wiring.h"

#include "core/autoset/AutoSetControl.h"
#include "plugins/scpi/scpi_cmd/scpi_special_services.h"

void connect_autoset() {
    // The command handler holds no lock; the autoset takes "mtxMainThread" itself.
    scpi_services().autoset = [] {
        AutoSetControl* a = get_auto_set_controller();
        if (!a)
            return false;
        a->auto_set_operate();
        return true;
    };
}
