#pragma once
// The toolbar, the launcher and the applications whose windows have landed, joined to the top
// bar and the APPS button (before the main screen is built).
void connect_toolbar();
