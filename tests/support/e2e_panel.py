"""The frame the end-to-end checks of the panel window share: the program started in a root of
its own on a private X server, with its layout report and its VXI-11 link, the checks run
against it, and everything started ended again.

    def body(panel):                       # panel.screen, panel.report, panel.inst, panel.proc, panel.root
        panel.inst.write(":CHANnel1:DISPlay ON")
        check(...)
    sys.exit(run_remote_panel(SRC, BUILD, "osc-my-window-", body))
"""
import os
import shutil
import tempfile

from e2e_checks import check, failures
from osc_layout_check import Report
from osc_panel_screen import PanelScreen
from osc_program import read, start_remote, stop, vxi11_turn, wait_for

READY = b"Thread [ hotplug_check_thread ] initialized"


class RemotePanel:
    """The started program as a check sees it."""

    def __init__(self, screen, report, root):
        self.screen, self.report, self.root = screen, report, root
        self.proc = self.inst = None


def run_remote_panel(src, build, prefix, body, prepare=None):
    """Starts the program (prepare as for start_remote), runs body(panel) once it answers and has
    ended its start-up, and checks that it still lives. The script's exit status: 77 when Xvfb or
    the VXI-11 tools are missing, 1 when the program did not answer or a check failed, else 0."""
    if shutil.which("Xvfb") is None:
        print("Xvfb missing")
        return 77
    turn, missing = vxi11_turn(src)
    if missing:
        print(missing)
        return 77
    root = tempfile.mkdtemp(prefix=prefix)
    screen = PanelScreen()
    panel = RemotePanel(screen, Report(root), root)
    try:
        panel.proc, panel.inst = start_remote(src, build, root, prepare=prepare, screen=screen,
                                              env={"OSC_LAYOUT_REPORT": panel.report.path})
        check(panel.inst is not None, "the program answers over VXI-11")
        if panel.inst is not None:
            check(wait_for(lambda: READY in read(os.path.join(root, "stdout.txt")), 120), "the program started")
            body(panel)
            check(panel.proc.poll() is None, "the program lives")
    finally:
        if panel.inst is not None:
            panel.inst.close()
        if panel.proc is not None:
            stop(panel.proc)
        screen.close()
        turn.close()
        shutil.rmtree(root, ignore_errors=True)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0
