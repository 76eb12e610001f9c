#pragma once
// The toolbar, the launcher and the applications whose windows have landed, joined to the top
// bar and the APPS button (before the main screen is built).
void connect_toolbar();
// The toolbar's parts of the main screen, with the display and help applications, filled whole
// (connect_toolbar puts them in place).
struct toolbar_screen_parts;
toolbar_screen_parts toolbar_main_screen_parts();
