#pragma once
// Connects the Wi-Fi windows to the windows that show them: the UTILITY window's Wi-Fi page and
// the NET_SET window's Wi-Fi network panel. Before the main screen is built.
void connect_wifi_windows();
// The UTILITY window's Wi-Fi page, filled whole (connect_wifi_windows puts it in place).
struct UtilityWifiPageLinks;
UtilityWifiPageLinks wifi_utility_page_links();
// The NET_SET window's maker of the Wi-Fi network panel, filled whole (connect_wifi_windows puts
// it in place).
struct WifiPanelFactory;
WifiPanelFactory wifi_panel_links();
