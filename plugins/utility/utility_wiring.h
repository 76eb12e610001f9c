#pragma once
// Where the utility settings meet the board in the instrument program.
#include "board/api/RearPanelClock.h"
#include "board/api/upgrade_build.h"

// States which program the shared upgrade engine serves and lends it the key-panel and
// channel-board links, their readers' run flags and the power board's restart notice. Before
// the core start-up: it flashes a waiting key-panel image before the key-panel link opens.
void connect_upgrade_engine();

// The rear-panel 10 MHz reference: its lock monitor joins the periodic tasks and reports into
// the utility settings, the clock-sync setting programs it, and the stored mode is applied.
// After the persisted settings are loaded and the task list exists.
void create_rear_panel();

// The upgrade engine's hooks and the rear-panel clock's port, filled whole.
UpgradeHooks upgrade_engine_hooks();
RearPanelPort rear_panel_port();
// The utility settings' clock path: the rear panel's clock-sync mode.
struct UtilityClockLinks;
UtilityClockLinks rear_panel_clock_links();
