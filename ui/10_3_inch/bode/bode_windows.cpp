#include "ui/10_3_inch/bode/bode_windows.h"

#include "ui/10_3_inch/toolbar/kel_apps.h"
#include "ui/10_3_inch/bode/kel_bode_view.h"

BodeLauncherEntry bode_launcher_links() { return {.open = bode_launcher_entry}; }

void connect_bode_windows() { apps_bode_entry() = bode_launcher_links(); }
