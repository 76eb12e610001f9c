// The bottom bar on the simulated board: the analog tiles as the channel settings change and as
// they are tapped, the wheel over them, and the status bar's clock, USB folders, network icon
// and clock set-up commands through the board's stand-ins.
#include "board/api/HotplugCheck.h"
#include "data/language/LanguagePromptMessage.h"
#include "board/api/UdiskCheck.h"
#include "core/vertical/YLinks.h"
#include "ui/10_3_inch/bott_bar/bott_bar_links.h"
#include "ui/10_3_inch/bott_bar/bott_bar_wiring.h"
#include "ui/10_3_inch/digital/digital_wiring.h"
#include "tests/ui/10_3_inch/channel/channel_ui_rig.h"
#include "ui/10_3_inch/bott_bar/kel_bott_bar.h"
#include "widgets/kel_calendar.h"
#include "ui/10_3_inch/channel/kel_ch_set_ana.h"
#include "ui/10_3_inch/digital/kel_ch_digital.h"
#include "ui/10_3_inch/bott_bar/kel_ch_state_ana.h"
#include "data/lvgl_interface/kel_label.h"
#include "ui/10_3_inch/dock/kel_main_dock_win.h"
#include "data/lvgl_interface/kel_widget.h"
#include "ui/10_3_inch/bott_bar/kel_mouse_scroll.h"
#include "ui/10_3_inch/bott_bar/kel_status_bar.h"
#include "core/utils/kel_status_bar_control.h"
#include "plugins/storage/kel_storage_control.h"
#include "plugins/fan/kel_temp_control.h"
#include "platform/local_time.h"
#include "platform/mono_clock.h"
#include "board/api/utility_network_control.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>
#include <string>
#include <vector>

namespace {

using osc::test::ChannelUi;

std::string text_of(kel_label* l) { return l && l->obj ? lv_label_get_text(l->obj) : std::string(); }

std::string prompt_text(int id) { return LanguagePromptMessage::instance().get_text(prompt_message_key(id)); }

// The digital channels switched on, over whatever answers the vertical controller had.
struct DigitalOn : YLinks {
    explicit DigitalOn(YLinks* base) : base(base) {}
    bool la_active() override { return true; }
    int get_acq_status() override { return base->get_acq_status(); }
    YLinks* base;
};

// The settings the status bar shows exist before any bar is built, as at start-up.
void create_status_settings() {
    static const bool once = [] {
        osc::test::sim_core_board().adc.link.root.write("/run/media/mmcblk0p8/.keep", "");
        kel_storage_control::instance().init();
        utility_network_control::instance().init();
        kel_temp_control::instance();
        HotplugCheck::instance();
        kel_status_bar_control::instance().init();
        // The clock set-up runs beside the start; the zone link waits for it, as the start's
        // link after the settings load does, so no test meets its commands.
        kel_status_bar_control::instance().apply_time_zone();
        return true;
    }();
    (void)once;
}

class Tiles : public ChannelUi {
protected:
    void SetUp() override {
        ChannelUi::SetUp();
        create_status_settings();
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        for (int ch = 0; ch < 4; ++ch)
            tiles[ch] = new kel_ch_state_ana(gScreen(), static_cast<uint8_t>(ch));
    }
    void click(int ch) {
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        lv_event_send(tiles[ch]->obj, LV_EVENT_CLICKED, nullptr);
    }
    void TearDown() override {
        stop_status_clock_thread();
        ChannelUi::TearDown();
    }
    kel_ch_state_ana* tiles[4] = {};
};

TEST_F(Tiles, ATapSwitchesOnThenOpensTheWindowThenClosesAndSwitchesOff) {
    EXPECT_STREQ(tiles[1]->look, "dark");
    click(1);
    deliver();
    EXPECT_TRUE(y->get_model(1)->get_active());
    EXPECT_EQ(ChannelOrder::instance().selected(), 1);
    EXPECT_STREQ(tiles[1]->look, "focus");
    EXPECT_STREQ(tiles[0]->look, "light") << "CH1 stays on, no longer selected";
    EXPECT_EQ(kel_ch_set_ana::open_instance(), nullptr) << "the first tap opens no window";
    click(1);
    ASSERT_NE(kel_ch_set_ana::open_instance(), nullptr);
    EXPECT_EQ(kel_ch_set_ana::open_instance()->channel, 1);
    click(0); // another channel's tile retargets the open window
    EXPECT_EQ(kel_ch_set_ana::open_instance()->channel, 0);
    EXPECT_EQ(ChannelOrder::instance().selected(), 0);
    click(0);
    deliver();
    EXPECT_EQ(kel_ch_set_ana::open_instance(), nullptr);
    EXPECT_FALSE(y->get_model(0)->get_active());
    EXPECT_STREQ(tiles[0]->look, "dark");
}

TEST_F(Tiles, WithTheDigitalChannelsOnCh3StaysOffWithPrompt42) {
    YLinks* before = &y_links();
    DigitalOn la(before);
    set_y_links(&la);
    click(2);
    set_y_links(before);
    EXPECT_FALSE(y->get_model(2)->get_active());
    EXPECT_EQ(last_prompt(), prompt_text(42));
}

TEST_F(Tiles, TheFirstRegisteredTileUnderThePointerTakesTheWheel) {
    std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
    for (int ch : {0, 1})
        tiles[ch]->set_pos(100, 100);
    lv_obj_update_layout(lv_scr_act());
    const int s0 = y->get_model(0)->get_scale(), s1 = y->get_model(1)->get_scale();
    dispatch_mouse_scroll(96, 150, 140);
    EXPECT_EQ(y->get_model(0)->get_scale(), s0 + 1);
    EXPECT_EQ(y->get_model(1)->get_scale(), s1);
    dispatch_mouse_scroll(95, 150, 140);
    EXPECT_EQ(y->get_model(0)->get_scale(), s0);
    dispatch_mouse_scroll(96, 100, 100); // on the border: outside
    dispatch_mouse_scroll(96, 900, 20);
    EXPECT_EQ(y->get_model(0)->get_scale(), s0);
    EXPECT_EQ(y->get_model(1)->get_scale(), s1);
}

TEST_F(Tiles, ReadoutsFollowTheChannelCells) {
    YModel* m = y->get_model(0);
    m->set_bandwidth(2, true);
    m->set_custom_bw(1000000, true);
    m->set_probe(10, true);
    m->set_impedance(1, true);
    deliver();
    EXPECT_EQ(text_of(tiles[0]->bandwidth_label), "1MHz");
    EXPECT_EQ(text_of(tiles[0]->probe_label), "10X");
    EXPECT_EQ(text_of(tiles[0]->impedance_label), "50\xCE\xA9");
    m->set_unit(1, true);
    deliver();
    EXPECT_EQ(text_of(tiles[0]->probe_label), "100mV/A") << "an ampere channel shows 1/probe";
    m->set_bandwidth(0, true);
    deliver();
    EXPECT_EQ(text_of(tiles[0]->bandwidth_label), "FULL");
}

TEST_F(Tiles, Key48TogglesMathSetThroughItsLink) {
    int toggles = 0;
    get_bott_bar_math_links().toggle_math_set = [&] { toggles++; };
    kel_bott_bar* bar = nullptr;
    {
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        bar = new kel_bott_bar(gScreen());
    }
    stop_status_clock_thread(); // this test drives the UI from its own thread
    bar->handle_key(48);
    bar->handle_key(48 | (3u << 16));
    bar->handle_key(49);
    EXPECT_EQ(toggles, 2);
    get_bott_bar_math_links().toggle_math_set = nullptr;
    EXPECT_EQ(bar->first_visible_index(), 0) << "the first tile is the first child";
    ASSERT_EQ(bottom_bars().size(), 1u);
}

// The digital channel indicator rides after the last tile shown: with the analog tiles alone it
// sits whole inside the strip's view, and with more tiles shown it moves on past them instead
// of covering the fifth.
TEST_F(Tiles, TheDigitalIndicatorCoversNoTile) {
    bott_bar_math_links& links = get_bott_bar_math_links();
    kel_obj* indicator = nullptr;
    get_bott_bar_digital_links().create_strip_end = [&indicator, real = digital_bott_bar_program_links().create_strip_end](kel_obj* strip) {
        return indicator = real(strip);
    };
    for (int extra : {0, 1, 3}) {
        SCOPED_TRACE(extra);
        // Stand-ins of the math tiles, the first `extra` of them shown.
        links.create_math_tile = [extra](kel_obj* strip, int ch) -> kel_obj* {
            auto* t = new kel_widget(strip);
            t->set_size(160, 84);
            if (ch - 4 >= extra)
                t->add_flag(LV_OBJ_FLAG_HIDDEN);
            return t;
        };
        kel_bott_bar* bar = nullptr;
        {
            std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
            bar = new kel_bott_bar(gScreen());
        }
        stop_status_clock_thread(); // the bar goes at the end of each round
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        ASSERT_NE(dynamic_cast<kel_ch_digital*>(indicator), nullptr);
        lv_obj_update_layout(lv_scr_act());
        lv_area_t ind, view, t;
        lv_obj_get_coords(indicator->obj, &ind);
        lv_obj_get_coords(bar->strip->obj, &view);
        int shown = 0, last_x2 = 0;
        for (uint32_t i = 0; i < lv_obj_get_child_cnt(bar->strip->obj); ++i) {
            lv_obj_t* c = lv_obj_get_child(bar->strip->obj, static_cast<int32_t>(i));
            if (c == indicator->obj || lv_obj_has_flag(c, LV_OBJ_FLAG_HIDDEN))
                continue;
            lv_obj_get_coords(c, &t);
            EXPECT_FALSE(t.x1 <= ind.x2 && ind.x1 <= t.x2 && t.y1 <= ind.y2 && ind.y1 <= t.y2)
                << "tile " << i << " at x " << t.x1 << ".." << t.x2;
            last_x2 = std::max(last_x2, static_cast<int>(t.x2));
            ++shown;
        }
        EXPECT_EQ(shown, 4 + extra);
        EXPECT_EQ(ind.x1, last_x2 + 1) << "right after the last tile shown";
        EXPECT_GE(ind.y1, view.y1);
        EXPECT_LE(ind.y2, view.y2);
        if (extra == 0) {
            EXPECT_LE(ind.x2, view.x2) << "in view without scrolling";
        }
        bar->close();
        indicator = nullptr;
    }
    links = bott_bar_math_links{};
    get_bott_bar_digital_links() = bott_bar_digital_links{};
    get_bott_bar_dock_links() = bott_bar_dock_links{};
}

// The next button pages the strip one shown tile at a time past the hidden ones (the generator
// tiles of outputs that are off lie between CH4 and the math tiles) until the digital indicator
// riding after the last tile is in view; the previous button pages back to CH1.
TEST_F(Tiles, NextAndPreviousPageToTheDigitalIndicatorAndBack) {
    bott_bar_math_links& links = get_bott_bar_math_links();
    kel_obj* indicator = nullptr;
    get_bott_bar_digital_links().create_strip_end = [&indicator, real = digital_bott_bar_program_links().create_strip_end](kel_obj* strip) {
        return indicator = real(strip);
    };
    links.create_math_tile = [](kel_obj* strip, int ch) -> kel_obj* {
        auto* t = new kel_widget(strip);
        t->set_size(160, 84);
        if (ch > 6)
            t->add_flag(LV_OBJ_FLAG_HIDDEN);
        return t;
    };
    kel_bott_bar* bar = nullptr;
    {
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        bar = new kel_bott_bar(gScreen());
    }
    stop_status_clock_thread();
    std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
    ASSERT_NE(indicator, nullptr);
    lv_obj_t* s = bar->strip->obj;
    auto settle = [] {
        for (int i = 0; i < 20; ++i) {
            lv_tick_inc(100);
            lv_timer_handler();
        }
        lv_obj_update_layout(lv_scr_act());
    };
    auto in_view = [&] {
        lv_area_t ind, view;
        lv_obj_get_coords(indicator->obj, &ind);
        lv_obj_get_coords(s, &view);
        return ind.x1 >= view.x1 && ind.x2 <= view.x2;
    };
    settle();
    ASSERT_FALSE(in_view()) << "seven tiles fill the strip";
    std::vector<int> firsts{bar->first_visible_index()};
    for (int press = 0; press < 8 && !in_view(); ++press) {
        bar->scroll_next();
        settle();
        firsts.push_back(bar->first_visible_index());
    }
    EXPECT_TRUE(in_view()) << "the next button brings the digital indicator into view";
    ASSERT_GE(firsts.size(), 2u);
    EXPECT_EQ(firsts[0], 0);
    EXPECT_EQ(firsts[1], 1) << "one tile a step";
    for (int f : firsts)
        EXPECT_FALSE(lv_obj_has_flag(lv_obj_get_child(s, f), LV_OBJ_FLAG_HIDDEN)) << f;
    const int at_end = firsts.back();
    bar->scroll_next();
    settle();
    EXPECT_EQ(bar->first_visible_index(), at_end) << "nothing more to the right";
    for (int press = 0; press < 8 && lv_obj_get_scroll_x(s) > 0; ++press) {
        bar->scroll_prev();
        settle();
    }
    EXPECT_EQ(lv_obj_get_scroll_x(s), 0);
    EXPECT_EQ(bar->first_visible_index(), 0);
    bar->close();
    links = bott_bar_math_links{};
    get_bott_bar_digital_links() = bott_bar_digital_links{};
    get_bott_bar_dock_links() = bott_bar_dock_links{};
}

// ------------------------------------------------------------------------ status bar

class StatusBar : public ChannelUi {
protected:
    void SetUp() override {
        ChannelUi::SetUp();
        root().write("/run/media/mmcblk0p8/.keep", "");
        UdiskCheck::statfs_hook() = [](const std::string&, unsigned long long* blocks) {
            *blocks = 1000;
            return true;
        };
        create_status_settings();
        kel_status_bar_control::port().spawn = [](std::function<void()> job) { job(); };
        auto& l = get_bott_bar_links();
        l.decode_export = [this](const char* p) { exports.push_back("decode " + std::string(p)); };
        l.timing_export = [this](const char* p) { exports.push_back("timing " + std::string(p)); };
        l.pass_fail_export = [this](const char* p) { exports.push_back("pass_fail " + std::string(p)); };
        root().write("/etc/mtab", "");
        UdiskCheck::instance().scan(false);
        utility_network_control::instance().set_network_status(0, false);
        {
            std::lock_guard<timed_recursive_mutex> g(mtx_lvgl);
            bar = new kel_status_bar(gScreen());
        }
        stop_status_clock_thread();
    }
    void TearDown() override {
        stop_status_clock_thread();
        get_bott_bar_links() = bott_bar_links{};
        kel_status_bar_control::port().spawn = nullptr;
        osc::set_wall_time(std::time(nullptr));
        ChannelUi::TearDown();
    }
    const osc::test::TempRoot& root() { return b.adc.link.root; }
    void stick(const std::string& dev, const std::string& dir, const std::string& label) {
        root().write("/dev/" + dev, "");
        root().write(dir + "/.keep", "");
        root().write("/sim-state/blkid/" + dev, "LABEL=\"" + label + "\"");
        root().write("/etc/mtab", root().read("/etc/mtab") + "/dev/" + dev + " " + dir + " vfat rw 0 0\n");
    }
    static std::string path_of(bool (kel_storage_control::*get)(char*, unsigned)) {
        char buf[256] = {};
        (kel_storage_control::instance().*get)(buf, sizeof buf);
        return buf;
    }
    std::vector<std::string> exports;
    kel_status_bar* bar = nullptr;
};

TEST_F(StatusBar, ClockShowsTheLinkedZonesTimeAndHoldStopsTheTick) {
    kel_status_bar_control& c = kel_status_bar_control::instance();
    c.set_time_zone(8, false);
    ASSERT_TRUE(c.apply_time_zone());
    EXPECT_EQ(osc::linked_zone(), "/usr/share/zoneinfo/Etc/GMT-8");
    EXPECT_TRUE(std::filesystem::is_symlink(root().host("/etc/localtime"))) << "the link stays inside the root";
    osc::set_wall_time(1709773500); // 2024-03-07 01:05 UTC
    c.set_clock_tick(0, false);
    kel_status_bar::clock_step();
    EXPECT_EQ(c.get_clock_tick(), 1);
    EXPECT_EQ(text_of(bar->time_label), "9:05");
    EXPECT_EQ(text_of(bar->date_label), "2024/03/07");

    c.set_clock_hold(1, false);
    c.set_clock_tick(0, false);
    osc::set_wall_time(1709773500 + 3600);
    kel_status_bar::clock_step();
    EXPECT_EQ(c.get_clock_tick(), 0) << "no tick while the clock is held";
    EXPECT_EQ(text_of(bar->time_label), "9:05");
    c.set_clock_hold(0, false);
    kel_status_bar::clock_step();
    EXPECT_EQ(text_of(bar->time_label), "10:05");
}

TEST_F(StatusBar, FoldersFollowTheLastDiskAndReturnToLocal) {
    root().write("/proc/scsi/usb-storage/0", "");
    stick("sda1", "/mnt/a", "FIRST");
    stick("sdb1", "/mnt/b", "SECOND");
    ASSERT_TRUE(UdiskCheck::instance().scan(true));
    exports.clear();
    bar->update_udisk_status();
    EXPECT_FALSE(bar->usb_icon->has_flag(LV_OBJ_FLAG_HIDDEN));
    EXPECT_EQ(path_of(&kel_storage_control::get_img_save_path), "SECOND");
    EXPECT_EQ(path_of(&kel_storage_control::get_wave_save_path), "SECOND");
    EXPECT_EQ(path_of(&kel_storage_control::get_setting_save_path), "SECOND");
    EXPECT_EQ(exports, (std::vector<std::string>{"decode SECOND", "timing SECOND", "pass_fail SECOND"}));

    root().write("/etc/mtab", "");
    std::filesystem::remove(root().host("/proc/scsi/usb-storage/0"));
    UdiskCheck::instance().scan(false);
    exports.clear();
    bar->update_udisk_status();
    EXPECT_TRUE(bar->usb_icon->has_flag(LV_OBJ_FLAG_HIDDEN));
    EXPECT_EQ(path_of(&kel_storage_control::get_img_save_path), "Local:/picture");
    EXPECT_EQ(path_of(&kel_storage_control::get_wave_save_path), "Local:/wave");
    EXPECT_EQ(path_of(&kel_storage_control::get_setting_save_path), "Local:/setting");
    EXPECT_EQ(exports, (std::vector<std::string>{"decode Local", "timing Local", "pass_fail Local:/wave"}));
}

TEST_F(StatusBar, NetworkUpSyncsTheClockOnlyWhenAsked) {
    kel_status_bar_control& c = kel_status_bar_control::instance();
    auto& net = utility_network_control::instance();
    std::filesystem::remove(root().host("/sim-state/ntpdate.log"));
    std::filesystem::remove(root().host("/sim-state/hwclock.log"));
    c.set_auto_update_switch(0, false);
    net.set_network_status(1, false);
    bar->update_net_status();
    EXPECT_EQ(bar->net_pic, "net_off_nor.png");
    EXPECT_EQ(root().read("/sim-state/ntpdate.log"), "") << "sync switch off";

    bar->show_net_state(3); // the network model holds 0..2; anything else changes nothing
    EXPECT_EQ(bar->net_pic, "net_off_nor.png") << "state 3 leaves the icon";

    c.set_auto_update_switch(1, false);
    net.set_network_status(2, false);
    bar->update_net_status();
    EXPECT_EQ(bar->net_pic, "signal_4.png");
    EXPECT_EQ(root().read("/sim-state/ntpdate.log"), std::string("-u ") + kNtpServer + "\n");
    EXPECT_EQ(root().read("/sim-state/hwclock.log"), "-w\n");

    root().write("/sim-state/ntpdate_fail", "1");
    bar->update_net_status();
    std::filesystem::remove(root().host("/sim-state/ntpdate_fail"));
    EXPECT_EQ(root().read("/sim-state/hwclock.log"), "-w\n") << "no hardware clock write after a failed sync";
    net.set_network_status(0, false);
    bar->update_net_status();
    EXPECT_EQ(bar->net_pic, "no_net.png");
    c.set_auto_update_switch(0, false);
}

TEST_F(StatusBar, InitRunsTheClockCommandsInOrderThroughTheStandIns) {
    const std::string log = root().host("/clock_calls.log");
    for (const char* cmd : {"timedatectl", "hwclock"})
        osc::test::add_stand_in(root(), cmd, std::string("echo ") + cmd + " \"$*\" >> " + log);
    std::filesystem::remove(log);
    kel_status_bar_control::instance().init();
    osc::test::install_stand_ins(root());
    std::ifstream f(log);
    std::vector<std::string> lines;
    for (std::string s; std::getline(f, s);)
        lines.push_back(s);
    EXPECT_EQ(lines, (std::vector<std::string>{"timedatectl set-ntp 0", "timedatectl set-local-rtc 1",
                                               "hwclock --hctosys"}));
}

// The start's clock set-up runs beside the start-up: the zone link after the settings load and
// a network sync wait for it, so the hardware clock is read with the zone linked before, the
// start's zone is linked after the default, and a sync never writes the hardware clock before
// the set-up has read it.
TEST_F(StatusBar, ZoneLinkAndSyncWaitForTheStartsClockSetUp) {
    kel_status_bar_control& c = kel_status_bar_control::instance();
    const std::string log = root().host("/clock_calls.log");
    osc::test::add_stand_in(root(), "timedatectl", "echo timedatectl \"$*\" >> " + log);
    osc::test::add_stand_in(root(), "hwclock",
                            "echo hwclock \"$*\" $(readlink \"$OSC_ROOT/etc/localtime\") >> " + log);
    osc::test::add_stand_in(root(), "ntpdate", "echo ntpdate >> " + log);
    std::filesystem::remove(log);
    c.set_time_zone(0, false);
    ASSERT_TRUE(c.apply_time_zone());
    std::function<void()> set_up;
    std::vector<std::function<void()>> later;
    kel_status_bar_control::port().spawn = [&](std::function<void()> job) {
        if (!set_up)
            set_up = std::move(job);
        else
            later.push_back(std::move(job));
    };
    c.init();
    ASSERT_TRUE(set_up) << "the set-up runs through the spawn port";
    c.set_time_zone(8, false);  // as the settings load leaves it
    std::thread stored([&] { c.apply_time_zone(); });
    c.start_network_time_sync();
    ASSERT_EQ(later.size(), 1u);
    std::thread sync(later.front());
    set_up();
    stored.join();
    sync.join();
    kel_status_bar_control::port().spawn = [](std::function<void()> job) { job(); };
    osc::test::install_stand_ins(root());
    EXPECT_EQ(osc::linked_zone(), "/usr/share/zoneinfo/Etc/GMT-8") << "the stored zone is linked last";
    std::ifstream f(log);
    std::vector<std::string> lines;
    for (std::string l; std::getline(f, l);)
        lines.push_back(l);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 4),
              (std::vector<std::string>{"timedatectl set-ntp 0", "timedatectl set-local-rtc 1",
                                        "hwclock --hctosys /usr/share/zoneinfo/Etc/UTC", "ntpdate"}))
        << "nothing comes between the set-up's commands";
    EXPECT_EQ(lines[4].rfind("hwclock -w", 0), 0u) << lines[4];
}

} // namespace

// ------------------------------------------------------------- on the main screen

#include "plugins/decode/DecodeControl.h"
#include "ui/10_3_inch/bott_bar/bott_bar_wiring.h"
#include "ui/10_3_inch/digital/digital_wiring.h"
#include "board/input/ka_indev_devices.h"
#include "ui/10_3_inch/dock/kel_ch_pos_label.h"
#include "widgets/kel_dock_cont.h"
#include "ui/10_3_inch/dock/kel_main_dock_win.h"
#include "ui/10_3_inch/main_ui/kel_main_ui.h"
#include "ui/10_3_inch/dock/kel_trigger_line.h"
#include "ui/10_3_inch/main_ui/main_screen_parts.h"
#include "plugins/scpi/scpi_cmd/scpi_special_services.h"

namespace {

class OnMainScreen : public ChannelUi {
protected:
    void SetUp() override {
        ChannelUi::SetUp();
        create_status_settings();
        connect_bottom_bar();
        {
            std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
            create_main_ui();
            win = dynamic_cast<kel_main_dock_win*>(root_dock_cont->window);
        }
        stop_level_line_threads();
        stop_status_clock_thread();
    }
    void TearDown() override {
        stop_status_clock_thread();
        ChannelUi::TearDown();
        get_main_screen_parts() = main_screen_parts{};
        get_bott_bar_dock_links() = bott_bar_dock_links{};
        get_bott_bar_links() = bott_bar_links{};
        get_bott_bar_math_links() = bott_bar_math_links{};
        get_scpi_pointer_services() = scpi_pointer_services{};
        mouse_position_hook() = {};
    }
    kel_main_dock_win* win = nullptr;
};

TEST_F(OnMainScreen, TheDiskFolderBecomesTheEventListsFolderAndLeavesItsFileName) {
    create_decode_control();
    DecodeControl* d = DecodeControl::instance();
    ASSERT_NE(d, nullptr);
    d->set_event_list_file_path("trace", 6, false);
    ASSERT_TRUE(get_bott_bar_links().decode_export);
    get_bott_bar_links().decode_export("Local");
    EXPECT_EQ(d->get_event_list_file_path(), "trace");
    EXPECT_EQ(d->get_event_list_save_location(), "Local");
}

TEST_F(OnMainScreen, TheBarSitsAtTheBottomAndTakesTheWheelAndKey48) {
    ASSERT_NE(main_ui_instance, nullptr);
    auto* bar = dynamic_cast<kel_bott_bar*>(main_ui_instance->bott_bar);
    ASSERT_NE(bar, nullptr);
    kel_status_bar_control& c = kel_status_bar_control::instance();
    {
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        lv_obj_update_layout(lv_scr_act());
        EXPECT_EQ(bar->get_y() + bar->get_height(), 600 - 3);
        // The pointer over CH1's tile, as a remote wheel command sets it.
        lv_obj_t* tile = lv_obj_get_child(bar->strip->obj, 0);
        lv_area_t a;
        lv_obj_get_coords(tile, &a);
        get_scpi_pointer_services().set_mouse_cells((a.x1 + a.x2) / 2, (a.y1 + a.y2) / 2);
    }
    EXPECT_GT(c.get_mouse_y(), 511);
    const int s0 = y->get_model(0)->get_scale();
    {
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        main_ui_instance->dispatch_key(96, false);
    }
    EXPECT_EQ(y->get_model(0)->get_scale(), s0 + 1) << "the wheel over CH1's tile";
    mouse_position_hook().moved(900, 300); // the mouse moved over the waveform
    EXPECT_EQ(c.get_mouse_x(), 900);
    {
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        main_ui_instance->dispatch_key(96, false);
    }
    EXPECT_EQ(y->get_model(0)->get_scale(), s0 + 1) << "no tile under the pointer";
    int toggles = 0;
    get_bott_bar_math_links().toggle_math_set = [&] { toggles++; };
    {
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        main_ui_instance->dispatch_key(48, false);
    }
    EXPECT_EQ(toggles, 1);
}

TEST_F(OnMainScreen, MarkersFollowLabelAndColourChangesAtOnce) {
    ASSERT_NE(win, nullptr);
    YModel* m = y->get_model(0);
    m->set_label("PROBE", 5, true);
    m->set_label_en(true, true);
    deliver();
    kel_ch_pos_label* p = win->pos_labels[0];
    EXPECT_STREQ(lv_label_get_text(p->label_text->obj), "PROBE");
    EXPECT_FALSE(p->label_box->has_flag(LV_OBJ_FLAG_HIDDEN));
    m->set_label_en(false, true);
    deliver();
    EXPECT_TRUE(p->label_box->has_flag(LV_OBJ_FLAG_HIDDEN));
    // The trigger lines see the invert of their source.
    const int before = win->trig_lines[0]->drawn_pos;
    TriggerControl* t = get_trigger_controller();
    t->set_position0(0, 0, 300, true);
    deliver();
    const int plain = win->trig_lines[0]->drawn_pos;
    m->set_invert(true, true);
    deliver();
    EXPECT_EQ(win->trig_lines[0]->drawn_pos, -plain);
    m->set_invert(false, true);
    t->set_position0(0, 0, before, true);
    m->set_label("", 0, true);
}

TEST_F(OnMainScreen, TheClockTogglesTheDateAndTimeWindow) {
    std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
    ASSERT_TRUE(get_bott_bar_links().toggle_calendar);
    get_bott_bar_links().toggle_calendar(594, 30);
    kel_calendar* w = kel_calendar::instance();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->get_x(), 594);
    get_bott_bar_links().toggle_calendar(594, 30);
    EXPECT_EQ(kel_calendar::instance(), nullptr);
}

} // namespace
