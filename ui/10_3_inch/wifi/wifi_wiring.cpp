#include "ui/10_3_inch/wifi/wifi_wiring.h"

#include "ui/10_3_inch/utility/kel_utility_set.h"
#include "ui/10_3_inch/wifi/kel_utility_wifi_set.h"
#include "ui/10_3_inch/wifi/kel_wifi_set.h"
#include "widgets/kel_net_set.h"

UtilityWifiPageLinks wifi_utility_page_links() {
    return {.make_page = [](kel_obj* c) -> kel_utility* { return new kel_utility_wifi_set(c); }};
}

WifiPanelFactory wifi_panel_links() {
    return {.make = [](kel_obj* area) -> kel_obj* { return new kel_wifi_set(area); }};
}

void connect_wifi_windows() {
    utility_wifi_page_links() = wifi_utility_page_links();
    net_set_wifi_panel_factory() = wifi_panel_links();
}
