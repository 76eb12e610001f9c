#include "bode_windows.h"

#include "kel_apps.h"
#include "kel_bode_view.h"

void connect_bode_windows() { apps_bode_entry() = bode_launcher_entry; }
