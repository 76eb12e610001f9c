"""Where the Bode window is tapped on the panel screen (1024 x 600), and what shows its state."""
from osc_panel_screen import PanelScreen

# The launcher (610 x 440 under the top bar at the right) shows the Bode button after the twenty
# applications, in its third row; the Bode window (the whole screen, 1024 x 600) is centred.
APPS = (996, 22)
APPS_BODE = (414 + 2 * 64 + 10 + 28, 48 + 4 + 2 * 80 + 10 + 28)
LAUNCHER = (414, 48, 1024, 488)
WIN_W, WIN_H = 1024, 600
WX, WY = (PanelScreen.W - WIN_W) // 2, (PanelScreen.H - WIN_H) // 2
WINDOW = (WX, WY, WX + WIN_W, WY + WIN_H)
CLOSE_BTN = (WX + WIN_W - 32, WY + 4, WX + WIN_W - 2, WY + 32)
HELP_BTN = (WX + WIN_W - 80, WY + 4, WX + WIN_W - 34, WY + 32)
# The pages start under the title (36) and the tab buttons (36), 6 pixels in.
PX, PY = WX + 6, WY + 73
SWITCH = (PX + 50, PY + 59)
TABLE_SWITCH = (PX + 562, PY + 12)
EXPORT = (PX + 673, PY + 15)
TABLE = (PX + 412, PY + 37, WINDOW[2], WINDOW[3])
# The export window (520 x 220, centred between the main screen's bars, rows 46 to 510: 22 rows
# above the screen's centre): its type list and Save button.
EXPORT_WINDOW = (252, 168, 772, 388)
TYPE_DROP = (341, 264)
TYPE_PDF = (342, 327)
SAVE = (551, 339)


def close_button_shown(s):
    """The title's close button (s: a Shot): its light cross."""
    return s.count(lambda p: min(p) > 190, *CLOSE_BTN) > 15


def help_button_shown(s):
    """The title's help button, left of the close button: its light blue question mark. The
    window hides it while a sweep runs."""
    return s.count(lambda p: p[2] > 200 and p[0] > 120 and p[0] < p[2] - 30, *HELP_BTN) > 15
