#pragma once
// The default-setup steps of the network and utility settings.
void connect_system_windows();
