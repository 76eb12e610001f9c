// The result save window: its refusals (no folder, no name, a name leaving its folder, no
// result yet), a request after a pass that the analysis worker turns into a report in the
// chosen folder (the local storage or a USB stick), and the result settings page.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "board/api/UdiskCheck.h"
#include "tests/support/stand_ins.h"
#include "ui/10_3_inch/timing_analyze/kel_analyze_res_save.h"
#include "ui/10_3_inch/timing_analyze/kel_analyze_res_setting.h"
#include "data/lvgl_interface/kel_btn.h"
#include "widgets/kel_drop_btn_title.h"
#include "widgets/kel_label_box.h"
#include "widgets/kel_path_box.h"
#include "tests/ui/10_3_inch/timing_analyze/timing_ui_fixture.h"

namespace osc::test {
namespace {

// An analyzer whose every pass passes and whose report is a small CSV table.
struct ReportEngine : CountingEngine {
    int pass() override { return 1; }
    int result_state() override { return 1; }
    bool has_result() override { return true; }
    int save_report(int, const std::string& dir, const std::string& name, bool) override {
        std::ofstream f(dir + "/" + name);
        f << "Index,Name,Status\n1,tHIGH,Pass\n";
        return f ? 0 : -1;
    }
};

class ResultSaveTest : public TimingUiTest {
protected:
    void SetUp() override {
        TimingUiTest::SetUp();
        root.write("/run/media/mmcblk0p8/storage/.keep", "");
        c->set_engine(ANALYZE_IIC, &reporter);
        c->set_result_list_file_path("Local", false);
        c->set_result_list_file_name("", false);
        c->set_result_type(ANALYZE_FILE_CSV, false);
    }
    void TearDown() override {
        if (kel_analyze_res_save::instance())
            kel_analyze_res_save::new_del_instance(nullptr);
        settle();
        TimingUiTest::TearDown();
    }
    kel_analyze_res_save* open() {
        kel_analyze_res_save* w = kel_analyze_res_save::new_del_instance(host);
        settle();
        return w;
    }
    void one_pass() {
        c->model().analyze_state->set(ANALYZE_ON, false);
        c->check_acquire();
        c->StartAnalyze();
        ASSERT_EQ(c->get_verdict(), 1);
    }
    // A name typed and accepted on the name box's keyboard.
    static void type_name(kel_analyze_res_save* w, const char* name) {
        w->file_name->set_text(name);
        w->file_name->send_event(get_event_keyboard(), nullptr);
    }
    static void choose_folder(kel_analyze_res_save* w, const char* shown) {
        w->folder->set_text(shown);
        w->folder->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    }
    // Every regular file under the runtime root whose name starts with prefix.
    std::vector<std::string> files_named(const std::string& prefix) {
        std::vector<std::string> found;
        for (const auto& e : std::filesystem::recursive_directory_iterator(root.path()))
            if (e.is_regular_file() && e.path().filename().string().rfind(prefix, 0) == 0)
                found.push_back(e.path().string());
        return found;
    }

    ReportEngine reporter;
};

TEST_F(ResultSaveTest, RefusalsLeaveTheRequestUnset) {
    kel_analyze_res_save* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_STREQ(w->folder->get_path().c_str(), "Local");
    EXPECT_STRNE(w->file_name->get_text(), ""); // the product's default name

    w->file_name->set_text("");
    w->on_save_click();
    EXPECT_EQ(take_prompt(), prompt_text("MSG_NORMAL_NAME_EMPTY"));
    type_name(w, "report");
    w->on_save_click(); // no pass has produced a result
    EXPECT_EQ(take_prompt(), prompt_text("MSG_ERROR_SAVE_FAIL"));
    choose_folder(w, "NOSTICK");
    w->on_save_click();
    EXPECT_EQ(take_prompt(), prompt_text("MSG_ERROR_PATH_NOT_EXIST"));
    EXPECT_EQ(c->get_report_save(), 0);
    EXPECT_EQ(kel_analyze_res_save::instance(), w);
}

TEST_F(ResultSaveTest, NamesThatLeaveTheFolderAreRefused) {
    one_pass();
    kel_analyze_res_save* w = open();
    for (const char* name : {"../x", "a/b", "..", "/x"}) {
        type_name(w, name);
        w->on_save_click();
        EXPECT_EQ(take_prompt(), prompt_text("MSG_ERROR_INVALID_FILE")) << name;
        EXPECT_EQ(c->get_report_save(), 0) << name;
    }
    analyze_worker_step(*c, 20);
    EXPECT_TRUE(files_named("x.csv").empty());
    EXPECT_TRUE(files_named("b.csv").empty());
    EXPECT_TRUE(files_named(".csv").empty());
}

TEST_F(ResultSaveTest, SaveAfterAPassWritesTheReportIntoTheLocalFolder) {
    one_pass();
    kel_analyze_res_save* w = open();
    type_name(w, "bus_check");
    pick(w->file_type, ANALYZE_FILE_CSV);
    w->save_btn->send_event(LV_EVENT_CLICKED, nullptr);
    settle();
    EXPECT_EQ(take_prompt(), "");
    EXPECT_EQ(c->get_report_save(), 1);
    EXPECT_EQ(kel_analyze_res_save::instance(), nullptr);
    char shown[256] = {};
    c->get_result_list_file_path(shown);
    EXPECT_STREQ(shown, "Local"); // the cell keeps what the user sees
    analyze_worker_step(*c, 200);
    EXPECT_EQ(c->get_report_save(), 0);
    const std::string file = root.host("/run/media/mmcblk0p8/storage/bus_check.csv");
    ASSERT_TRUE(std::filesystem::exists(file));
    const std::string cmd = "/usr/bin/python3 -c \"import csv,sys; r=list(csv.reader(open(sys.argv[1]))); "
                            "sys.exit(0 if r[1][2]=='Pass' else 1)\" '" + file + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
}

TEST_F(ResultSaveTest, SaveIntoAUsbStick) {
    UdiskCheck::statfs_hook() = [](const std::string&, unsigned long long* blocks) {
        *blocks = 1000;
        return true;
    };
    install_stand_ins(root); // blkid answers the stick's label
    root.write("/proc/scsi/usb-storage/0", "");
    root.write("/dev/sda1", "");
    root.write("/mnt/usb0/.keep", "");
    root.write("/sim-state/blkid/sda1", "LABEL=\"STICK\"");
    root.write("/etc/mtab", "/dev/sda1 /mnt/usb0 vfat rw 0 0\n");
    ASSERT_TRUE(UdiskCheck::instance().scan(true));
    one_pass();
    kel_analyze_res_save* w = open();
    choose_folder(w, "STICK");
    type_name(w, "on_stick");
    w->on_save_click();
    EXPECT_EQ(take_prompt(), "");
    analyze_worker_step(*c, 200);
    EXPECT_TRUE(std::filesystem::exists(root.host("/mnt/usb0/on_stick.csv")));
    root.write("/etc/mtab", "");
    std::filesystem::remove(root.host("/proc/scsi/usb-storage/0"));
    UdiskCheck::instance().scan(false);
    UdiskCheck::statfs_hook() = nullptr;
}

TEST_F(ResultSaveTest, SettingsPageAndRender) {
    kel_analyze_res_save* w = open();
    EXPECT_EQ(cut_labels(w->obj), "");
    EXPECT_FALSE(render_png("timing_result_save.png").empty());
    kel_analyze_res_save::new_del_instance(nullptr);
    settle();
    auto* p = new kel_analyze_res_setting(host);
    settle();
    c->set_result_type(ANALYZE_FILE_HTML, true);
    c->set_result_list_file_name("remote_name", true); // as a remote command sets it
    settle();
    EXPECT_EQ(p->file_type->get_selected(), ANALYZE_FILE_HTML);
    EXPECT_STREQ(p->file_name->get_text(), "remote_name");
    pick(p->file_type, ANALYZE_FILE_PDF);
    EXPECT_EQ(c->get_result_type(), ANALYZE_FILE_PDF);
    EXPECT_EQ(cut_labels(p->obj), "");
}

} // namespace
} // namespace osc::test
