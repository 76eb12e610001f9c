// Storage settings: defaults of a new instrument, ranges, the two cells of one name, text
// buffers, and what survives a restart.
#include "data/sys_param/DataCellBase.h"
#include "plugins/storage/StorageModel.h"
#include "plugins/storage/kel_storage_control.h"
#include "data/sys_param/sys_param.h"
#include "core/utils/system_info_control.h"
#include "tests/support/temp_root.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

std::string text(bool (kel_storage_control::*get)(char*, unsigned)) {
    char buf[StorageModel::kText] = {};
    EXPECT_TRUE((kel_storage_control::instance().*get)(buf, sizeof buf));
    return buf;
}

TEST(StorageSettings, FreshDefaultsRangesAndFolders) {
    osc::test::TempRoot root;
    root.write("/run/media/mmcblk0p8/.keep", ""); // the data partition
    auto& s = kel_storage_control::instance();
    s.init();
    const std::string name = get_default_file_name();
    EXPECT_EQ(text(&kel_storage_control::get_img_save_path), "Local:/picture");
    EXPECT_EQ(text(&kel_storage_control::get_wave_save_path), "Local:/wave");
    EXPECT_EQ(text(&kel_storage_control::get_setting_save_path), "Local:/setting");
    EXPECT_EQ(text(&kel_storage_control::get_img_save_name), name);
    EXPECT_EQ(text(&kel_storage_control::get_wave_load_file), "Local:/wave/" + name + ".dat");
    EXPECT_EQ(text(&kel_storage_control::get_setting_load_file), "Local:/setting/" + name + ".set");
    char time[20];
    ASSERT_TRUE(s.get_upgrade_time(time, sizeof time));
    EXPECT_STREQ(time, "2023/12/8 12:00");
    for (const char* d : {"/run/media/mmcblk0p8/storage/picture", "/run/media/mmcblk0p8/storage/wave",
                          "/run/media/mmcblk0p8/storage/setting"})
        EXPECT_TRUE(root.exists(d)) << d;

    EXPECT_FALSE(s.set_wave_source(12, false));
    EXPECT_EQ(s.get_wave_source(), 9);
    s.set_img_color(7, false);
    EXPECT_EQ(s.get_img_color(), 3);
    EXPECT_TRUE(s.set_copy_file_cnt(255, false));
    EXPECT_EQ(s.get_copy_file_cnt(), 255);

    char small[100];
    std::memcpy(small, "untouched", 10);
    EXPECT_FALSE(s.get_wave_save_path(small, sizeof small)) << "the caller learns that nothing was copied";
    EXPECT_STREQ(small, "untouched");

    // The name finds the done cell; the request cell is reached through its own accessors.
    s.set_save_request(kel_storage_control::REQ_WAVE_SAVE, false);
    s.set_save_done(1, false);
    auto* byname = static_cast<DataCellIO<unsigned char>*>(DataCellBase::param.at("save_load_finished"));
    EXPECT_EQ(byname->get(), 1);
    s.set_save_done(0, false);
    EXPECT_EQ(byname->get(), 0);
    EXPECT_EQ(s.get_save_request(), 2);
}

TEST(StorageSettings, ClipboardCountRestartsAtZeroWhileTheNamesStay) {
    osc::test::TempRoot root;
    root.write(std::string(PARAM_FILE_DIR) + ".keep", "");
    sys_param_reset_for_restart();
    auto* first = new StorageModel(); // its cells point into it: kept for the process
    sys_param_init();
    const char name[] = "wave_3.dat";
    first->copy_file_name[0]->set(const_cast<char*>(name), sizeof name, false);
    first->byte[StorageModel::COPY_FILE_CNT]->set(1, false);
    first->byte[StorageModel::WAVE_SOURCE]->set(4, false);

    sys_param_reset_for_restart();
    auto* second = new StorageModel();
    sys_param_init();
    EXPECT_EQ(second->byte[StorageModel::COPY_FILE_CNT]->get(), 0);
    EXPECT_EQ(second->byte[StorageModel::WAVE_SOURCE]->get(), 4);
    char buf[StorageModel::kText] = {};
    second->copy_file_name[0]->get_buffer(buf, sizeof buf);
    EXPECT_STREQ(buf, name);
    sys_param_reset_for_restart();
}

} // namespace
