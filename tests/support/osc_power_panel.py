"""Where the power analysis's settings window is tapped on the panel screen (1024 x 600)."""

# The toolbar's APPS button opens the launcher (610 x 440 at (414, 48) under a 4-pixel margin);
# icon 13 (power analysis) sits in the second row, fifth column of 64 x 80 cells.
APPS_POWER = (414 + 4 * 64 + 10 + 28, 48 + 4 + 80 + 10 + 28)
# The settings window (620 x 400) centred between the main screen's bars (rows 46 to 510, 22 rows
# above the screen's centre): its page's result-table switch. The table then lies over the
# window's close button: opening the launcher closes the window (one exclusion level), and the
# APPS button again closes the launcher.
POWER_TABLE_SWITCH = (267, 442)
# The power-quality page's export button, by its caption.
POWER_EXPORT = "Export"


def around(xy, dx=35, dy=13):
    return (xy[0] - dx, xy[1] - dy, xy[0] + dx, xy[1] + dy)


# Parts of the screen that hold still once drawn while the traces run: the launcher's
# power-analysis icon, and the settings window's analysis switch (its first row).
POWER_ICON = around(APPS_POWER, 28, 28)
POWER_ANALYSIS_SWITCH = around((267, 173))
