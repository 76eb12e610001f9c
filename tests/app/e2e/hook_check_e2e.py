#!/usr/bin/python3
"""Every hook between the subsystems is answered in the real program: started with
"hook_report", the program lists each hook with the function and file that filled it (or the
reason it stays empty) and the hooks that are not as declared; there must be none, headless and
with the panel window on a private X server. Every struct of std::function links in the sources is
in the list, and each filled member's file fills it. The headless start also answers FrameColor? over VXI-11
with the colour table of the display settings (the same 1024 entries the display builds).

usage: hook_check_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import os
import re
import shutil
import struct
import sys
import tempfile

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from e2e_checks import check, failures  # noqa: E402
from osc_program import open_vxi11, read, restart_instrument, start_instrument, stop, take_portmapper_turn, wait_for  # noqa: E402

PROGRAM = os.path.join(BUILD, "bin", "oscillograph")
SUMMARY = re.compile(rb"hook check: (\d+) hooks, (\d+) problems")
# Hooks whose owner the report must name: every hook that once ran on a placeholder (the
# timebase's questions to the acquisition, the vertical side's to the calibration, the power
# tabs, LEDs, file explorer, colour window, FrameColor?, ...), and a sample across the kinds
# of hook (a link layer, a slot of an ordered list, one owner of a hook two structs carry).
OWNED = [
    b"hook XLinks.get_delay_remainder: WithAcquireXLinks in core/acquire/AcquireCoreProvider.h",
    b"hook XLinks.get_point_sample_ratio: WithAcquireXLinks in core/acquire/AcquireCoreProvider.h",
    b"hook XLinks.get_draw_extract_ratio: WithAcquireXLinks in core/acquire/AcquireCoreProvider.h",
    b"hook XLinks.calculate_scan_ddr_data_info: WithAcquireXLinks in core/acquire/AcquireCoreProvider.h",
    b"hook XLinks.reset_scan: WithAcquireXLinks in core/acquire/AcquireCoreProvider.h",
    b"hook XLinks.get_record_offset: WithAcquireXLinks in core/acquire/AcquireCoreProvider.h",
    b"hook XLinks.get_record_count: WithAcquireXLinks in core/acquire/AcquireCoreProvider.h",
    b"hook YLinks.calibration_running: WithCoreYLinks in core/mso/CoreYLinks.h",
    b"hook YLinks.factory_phase_calibrating: WithCoreYLinks in core/mso/CoreYLinks.h",
    b"hook YLinks.update_acquire_status: WithCoreYLinks in core/mso/CoreYLinks.h",
    b"hook AcqCoreProvider.current_channel_sample_time: WithXScaleTable in core/horizontal/XScaleTableProvider.h",
    b"hook meas_app_links.power_analysis_on: meas_app_program_links() in ui/10_3_inch/meas/meas_windows.cpp",
    b"hook meas_app_links.power_analysis_type: meas_app_program_links() in ui/10_3_inch/meas/meas_windows.cpp",
    b"hook meas_app_links.bind_power_analysis: meas_app_program_links() in ui/10_3_inch/meas/meas_windows.cpp",
    b"hook utility_screen_parts.quick_mode: utility_main_screen_parts() in ui/10_3_inch/utility/utility_windows.cpp",
    b"hook bott_bar_storage_links.open_file_explorer: storage_bott_bar_program_links() in ui/10_3_inch/storage/ref_windows.cpp",
    b"hook file_chooser_links.open: file_chooser_program_links() in ui/10_3_inch/storage/kel_file_explorer.cpp",
    b"hook bode_panel_links.set_key_lock_state: bode_panel_program_links() in plugins/bode/bode_control.cpp",
    b"hook web_keyboard_links.press: web_keyboard_program_links() in widgets/web_keyboard_list.cpp",
    b"hook playback_links.bind_navigation: playback_program_links() in app/core_init.cpp",
    b"hook bott_bar_links.device_type: bott_bar_program_links() in ui/10_3_inch/bott_bar/bott_bar_wiring.cpp",
    b"hook channel_links.rerun_fft: channel_program_links() in ui/10_3_inch/channel/channel_wiring.cpp",
    b"hook channel_links.open_color_set: channel_program_links() in ui/10_3_inch/channel/channel_wiring.cpp",
    b"hook scpi_display_services.color_table: scpi_display_program_services() in plugins/scpi/scpi_cmd/scpi_special_services.cpp",
    b"hook WaveAcquisitionLinks.current_scale_time_s: wave_acquisition_links() in core/mso/wave_window_mso.cpp",
    b"hook HwPassOutputLinks.mso_io_send_cmd: hw_pass_output_links() in app/core_init.cpp",
    b"hook scpi_factory_services.toggle_factory_window: scpi_factory_program_services() in app/scpi_factory_wiring.cpp",
    b"hook UtilityFactoryWindowLinks.toggle_factory_window: factory_window_links() in ui/10_3_inch/factory/factory_wiring.cpp",
    b"hook decode_screen_parts.create_event_list_monitor: decode_main_screen_parts() in ui/10_3_inch/decode/decode_windows.cpp",
    b"hook area_dock_links.create_overlay: area_dock_program_links() in ui/10_3_inch/area_histogram/area_links.cpp",
    b"hook DecodeLinks.la_zoom_info: decode_core_links() in plugins/decode/DecodeLinks.cpp",
    b"hook LaLinks.calibrating: la_core_links() in core/logic_analyzer/LaCoreLinks.cpp",
    b"hook LaSystemLinks.calibrating: la_system_core_links() in core/logic_analyzer/Logic_Analyzer_System.cpp",
    b"hook LaSystemDecodeLinks.decode_threshold: la_decode_threshold_links() in plugins/decode/DecodeSystem.cpp",
    b"hook FactoryCaliLinks.set_scan_test_stop: empty: no ADC data-window scan test runs on this model",
    # Structs the objects hold: the function that fills them whole and its file, and the
    # members an upper floor adds, in a struct of their own filled by that floor.
    b"hook RecordLinks.hw: record_links() in plugins/record/record_wiring.cpp",
    b"hook RecordLinks.now_us: empty: ",
    b"hook SearchPictureLinks.save_screen: search_picture_links() in app/spi_report_setup.cpp",
    b"hook SearchLinks.wait_irq: search_core_links() in plugins/search/SearchLinks.cpp",
    b"hook TriggerLevelLinks.prompt: trigger_core_links() in core/trigger/TriggerCoreLinks.cpp",
    b"hook TriggerAcquireLinks.run: acquire_trigger_links() in core/acquire/AcqTriggerLinks.cpp",
    b"hook TriggerFeatureLinks.set_afterglow: trigger_feature_links() in app/core_init.cpp",
    b"hook PowerAnalysisLinks.keep_user_setup: power_analysis_links() in ui/10_3_inch/power_analysis/power_analysis_wiring.cpp",
    b"hook NetModelPort.cable_plugged: utility_network_control::net_model_port() in board/devices/utility_network_control.cpp",
    b"hook FrontEndLinks.write_channel_mode: vertical_front_end_links() in core/vertical/YSystem.cpp",
    # Links that were once handed over by a setter call outside the list.
    b"hook GestureAimQueries.acq_mode: gesture_aim_queries() in app/core_init.cpp",
    b"hook PanelLedStateSource.state: panel_led_state_links() in app/core_init.cpp",
    b"hook FftEngineLookup.engine: fft_controller_engines() in plugins/math/FFTControl.cpp",
    b"hook MouseCursor.set_hidden: ka_indev_mouse_cursor() in board/input/ka_indev_devices.cpp",
    b"hook ShutdownWork.finish: program_shutdown_work() in app/shutdown_work.cpp",
    b"hook MeasStatisticsLinks.round: meas_statistics_rounding() in usr_lib/meas_rounding.cpp",
    b"hook TimingAnalyzeEntry.open: timing_analyze_entry_links() in ui/10_3_inch/timing_analyze/timing_analyze_windows.cpp",
    b"hook HorizonWindowToggle.toggle: horizon_window_links() in ui/10_3_inch/horiz/horiz_wiring.cpp",
    b"hook BodeLauncherEntry.open: bode_launcher_links() in ui/10_3_inch/bode/bode_windows.cpp",
    b"hook FftDisplayModeSource.display_mode: fft_display_mode_links() in ui/10_3_inch/math/fft_main_screen.cpp",
    b"hook AwgWindowOpener.open: awg_window_links() in ui/10_3_inch/awg/view/awg_view_install.cpp",
    b"hook XyWindowFactory.make: xy_window_links() in ui/10_3_inch/main_ui/main_screen_watchers.cpp",
    b"hook WifiPanelFactory.make: wifi_panel_links() in ui/10_3_inch/wifi/wifi_wiring.cpp",
    b"hook MousePositionSink.moved: mouse_position_links() in ui/10_3_inch/bott_bar/bott_bar_wiring.cpp",
    b"hook ProbeChannelSettings.device_type: empty: ",
]
# Structs with std::function members that are no links between subsystems: a widget's, a row's or
# a task's own callbacks, or another program's.
NOT_LINKS = {
    "long_task_item": "a queued task's own body",
    "SyscallOptions": "the boot updater's, another program",
    "Page": "a page of the toolkit gallery, another program",
    "TestWindow": "a row of the self-test command table",
    "ParamFileRow": "a row of the analysis parameter files",
    "event_table_view": "the view of one decode event table",
    "link": "one search widget's handlers",
    "width_cell": "one search widget's cell access",
    "text": "one timing-analysis text cell's access",
    "analyze_param_files": "the access of one analysis window's parameter files",
    "State": "one deferred widget step's own body",
    "Slot": "one queued deferred action's own body",
    "Hook": "the hook registry's own record of a hook",
}
# The simulated board's structs stand in for the hardware and the host's window: seams of the
# stand-in board that tests drive, no links of the program.
SEAMS = {
    "SimWindowInput": "the panel window's keys, knob, touches and mouse, handed to the simulated devices",
    "Claim": "a register range the simulated FPGA answers by a function of its own",
    "Stream": "a data stream the simulated FPGA reads from one of its own parts",
    "Fifo": "a FIFO fill level the simulated FPGA reads from one of its own parts",
}
# Structs described under another name.
GROUP_OF = {"WaveOverlay": "WaveOverlay.logic_analyzer",
            "MeasReadoutLinks": "MeasReadoutLinks.counter"}
# Not the program's sources: the build, the UI library, the runtime root, the tests and benches.
SCAN_SKIP = {"build", "thirdpart", "run-root", ".git", "tests", "fuzz", "bench"}


def link_structs():
    """The structs of the sources with std::function members, named as such or by an alias of
    one ("using ReadHook = std::function<...>"): {name: file}."""
    texts = {}
    for d, dirs, files in os.walk(SRC):
        if os.path.relpath(d, SRC).split(os.sep)[0] in SCAN_SKIP:
            dirs[:] = []
            continue
        for f in files:
            if f.endswith((".h", ".cpp")):
                with open(os.path.join(d, f), errors="replace") as src:
                    texts[os.path.relpath(os.path.join(d, f), SRC)] = src.read()
    aliases = set()
    for text in texts.values():
        aliases.update(re.findall(r"\busing\s+(\w+)\s*=\s*std::function<", text))
    member = re.compile(r"std::function<|^\s*(?:%s)\s+\w+\s*[;={]" % "|".join(sorted(aliases) or ["$^"]), re.M)
    found = {}
    for path, text in texts.items():
        for m in re.finditer(r"^([ \t]*)struct\s+(\w+)\s*(?:final\s*)?(?::[^{;]*)?\{", text, re.M):
            end = re.compile(r"^" + m.group(1) + r"\};", re.M).search(text, m.end())
            if end and member.search(text, m.end(), end.start()):
                found[m.group(2)] = path
    return found


def check_registry_covers_the_sources(text):
    """Every std::function link struct of the sources is in the report, and every member of a
    struct filled whole names a file that fills it."""
    groups = set(g.decode() for g in re.findall(rb"^hook ([\w.]+)\.\w+(?:\[\d+\])?: ", text, re.M))
    structs = link_structs()
    check(len(structs) > 50, "the scan finds the link structs (%d)" % len(structs))
    missing = sorted("%s (%s)" % (s, f) for s, f in structs.items()
                     if s not in NOT_LINKS and s not in SEAMS and GROUP_OF.get(s, s) not in groups)
    check(not missing, "every link struct of the sources is in the hook registry; missing:\n  " + "\n  ".join(missing))
    stale = sorted(s for s in list(NOT_LINKS) + list(SEAMS) if s not in structs)
    check(not stale, "the structs listed as no links still exist: %s" % stale)
    check(not wrong_fills(text), "each member's report names the file that fills it:\n  " + "\n  ".join(wrong_fills(text)))


# "hook G.m: <owner>" where the owner is "f() in <file>" (a function that fills the member there:
# "l.m = ...", "l.m[i] = ...", ".m = ..." in an initialiser) or "Layer in <file>" (a link stack
# layer whose file answers m(...)); a wrapped member names both; an empty one its reason.
FILLER = re.compile(r"^(\S+) in (\S+\.(?:cpp|h))$")


def wrong_fills(text):
    """The report's member lines whose owner names no file, or a file that does not fill it."""
    wrong = []
    files = {}
    for group, member, owner in re.findall(r"^hook ([\w.]+)\.(\w+)(?:\[\d+\])?: (.*)$", text.decode("latin-1"), re.M):
        if owner.startswith("empty: "):
            continue
        fillers = owner.split(", wrapped by ", 1)
        if len(fillers) == 2:
            fillers[1] = fillers[1].split(": ", 1)[0]
        for filler in fillers:
            m = FILLER.match(filler)
            if not m:
                wrong.append("%s.%s: %r names no file" % (group, member, filler))
                continue
            function, path = m.groups()
            full = os.path.join(SRC, path)
            if path not in files:
                files[path] = open(full, errors="replace").read() if os.path.exists(full) else None
            source = files[path]
            if source is None:
                wrong.append("%s.%s: %s does not exist" % (group, member, path))
            elif function.endswith("()"):
                if not re.search(r"\." + member + r"\s*(?:\[[^]]*\]\s*)?=[^=]", source):
                    wrong.append("%s.%s: %s does not fill it" % (group, member, filler))
            elif not re.search(r"\b" + member + r"\s*\(", source):
                wrong.append("%s.%s: %s does not answer it" % (group, member, filler))
    return wrong


def report(root, err):
    """The hook report of one start: (summary match, whole error output)."""
    text = read(os.path.join(root, err))
    return SUMMARY.search(text), text


def check_start(root, screen, label, first=False):
    """One start with the hook report; the first lays the root out, the next starts again there."""
    err = label + "-stderr.txt"
    if first:
        proc = start_instrument(SRC, BUILD, root, args=("uart", "hook_report"), screen=screen,
                                out=label + "-stdout.txt", err=err)
    else:
        proc = restart_instrument(BUILD, root, args=("uart", "hook_report"), screen=screen,
                                  out=label + "-stdout.txt", err=err)
    try:
        got = wait_for(lambda: report(root, err)[0] is not None, 120)
        check(got, "%s: the hook report ends the start-up" % label)
        summary, text = report(root, err)
        if summary:
            problems = [line for line in text.splitlines() if line.startswith(b"hook problem: ")]
            check(int(summary.group(2)) == 0 and not problems,
                  "%s: no hook unfilled or not as declared:\n  %s" %
                  (label, "\n  ".join(p.decode("latin-1") for p in problems)))
            check(int(summary.group(1)) > 500, "%s: the report covers the hooks (%s)" % (label, summary.group(1)))
            for line in OWNED:
                check(line + (b"" if b": empty: " in line else b"\n") in text, "%s: %s" % (label, line.decode()))
            if first:
                check_registry_covers_the_sources(text)
        return proc
    except BaseException:
        stop(proc)
        raise


def frame_color(inst):
    """The FrameColor? reply: (header bytes, table bytes) of the decompressed frame block."""
    import lzo
    inst.write("FrameColor?")
    raw = inst.read_raw()
    check(raw[:2] == b"#9", "FrameColor? answers a block (%r)" % raw[:12])
    n = int(raw[2:11])
    packed = raw[11:11 + n]
    data = lzo.decompress(packed, False, 96 + 4096)
    return data[:96], data[96:]


def main():
    if not os.path.exists(PROGRAM):
        print("skip: %s not built" % PROGRAM)
        return 77
    if shutil.which("Xvfb") is None:
        print("skip: Xvfb missing")
        return 77
    try:
        import lzo  # noqa: F401
        import pyvisa  # noqa: F401
    except ImportError as e:
        print("skip: python module missing: %s" % e)
        return 77
    turn = take_portmapper_turn(SRC)
    if turn is None:
        print("skip: no portmapper")
        return 77
    from osc_panel_screen import PanelScreen
    root = tempfile.mkdtemp(prefix="osc-hook-check-")
    screen = None
    try:
        proc = check_start(root, None, "headless", first=True)
        try:
            inst = open_vxi11()
            check(inst is not None, "the instrument answers over VXI-11")
            if inst is not None:
                header, table = frame_color(inst)
                check(header[2] == 5 and header[3] == 1 and header[4] == 1, "a colour-table frame header")
                check(struct.unpack("<I", header[12:16])[0] == 4096 and len(table) == 4096,
                      "1024 colour entries (%d bytes)" % len(table))
                entries = struct.unpack("<1024I", table) if len(table) == 4096 else ()
                check(len(set(entries)) > 16, "the table holds the channels' intensity ramps")
                inst.close()
        finally:
            rc = stop(proc)
        check(rc == 0, "SIGTERM ends the headless program with status 0 (status %s)" % rc)

        screen = PanelScreen()
        proc = check_start(root, screen, "panel")
        rc = stop(proc)
        check(rc == 0, "SIGTERM ends the program with the panel window (status %s)" % rc)
    finally:
        if screen is not None:
            screen.close()
        shutil.rmtree(root, ignore_errors=True)
        turn.close()
    for f in failures:
        print("failed: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
