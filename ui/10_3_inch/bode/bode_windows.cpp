#include "ui/10_3_inch/bode/bode_windows.h"

#include "ui/10_3_inch/toolbar/kel_apps.h"
#include "ui/10_3_inch/bode/kel_bode_view.h"

void connect_bode_windows() { apps_bode_entry() = bode_launcher_entry; }
