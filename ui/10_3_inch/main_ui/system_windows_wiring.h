#pragma once
// The network window behind the status bar's network icon and the default-setup steps of the
// network and utility settings.
void connect_system_windows();
