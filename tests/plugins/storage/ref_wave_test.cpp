// Reference channels over a pipeline of the test's own: a live channel copied into a
// reference, exported as a .dat file and recalled into another reference; the refusals of a
// source that is off, a missing folder or file and typed names that leave the folder; and the
// reference source kept apart from the waveform-format setting that shares its old name.
#include "core/acquire/AcquireControl.h"
#include "core/acquire/AcquireModel.h"
#include "core/acquire/AcquireSystem.h"
#include "data/sys_param/DataCellBase.h"
#include "core/hardware/DeferredActions.h"
#include "data/language/PromptManager.h"
#include "plugins/storage/RefModel.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YLinks.h"
#include "plugins/storage/kel_ref_control.h"
#include "plugins/storage/kel_storage_control.h"
#include "plugins/storage/ref_wave_jobs.h"
#include "tests/support/stand_ins.h"
#include "data/sys_param/sys_param.h"
#include "tests/support/temp_root.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace {

// The program creates the reference cells before the settings load, which closes the cell
// registry; so does this process, before any suite loads the settings.
struct RefCellsFirst : testing::Environment {
    void SetUp() override { kel_ref_control::instance().init(); }
};
testing::Environment* const ref_cells_first = testing::AddGlobalTestEnvironment(new RefCellsFirst);

struct RefWaves : testing::Test {
    static void SetUpTestSuite() {
        set_y_links(&ylinks);
        create_y_controller();
        sys_param_init();
        kel_storage_control::instance().init();
        kel_ref_control::instance().init();
    }
    void SetUp() override {
        osc::test::install_stand_ins(root);
        ctl.reset(new AcquireControl([](int) { return true; }));
        set_acquire_controller(ctl.get());
        sys.reset(new AcquireSystem(ctl.get()));
        set_acquire_system(sys.get());
        dir = root.host("/wave");
        std::filesystem::create_directories(dir);
        for (int c = 0; c < 12; ++c)
            get_y_controller()->set_channel_active(c, c == 0);
        drain();
    }
    void TearDown() override {
        set_acquire_system(nullptr);
        set_acquire_controller(nullptr);
        sys.reset();
        ctl.reset();
    }
    static void drain() {
        PromptItem item;
        PromptManager::instance().pop_all(&item, false);
    }
    static std::string last_prompt() {
        PromptItem item;
        return PromptManager::instance().pop_all(&item, false) ? item.text : std::string();
    }
    // A valid record of n points of a ramp in channel ch.
    std::vector<float> fill(int ch, int n, float first) {
        std::vector<float> codes(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            codes[static_cast<std::size_t>(i)] = first + static_cast<float>(i % 1500);
        DATA_ZOOM_INFO* r = ctl->get_main_data_info(ch);
        r->bValid = 1;
        r->DataDepth = n;
        r->SampleTime = 800;
        r->ScaleTime = 1e6;
        r->Start = r->Left = 0;
        r->End = r->Right = n;
        r->Trigger = n / 2;
        std::copy(codes.begin(), codes.end(), ctl->get_main_wave_buffer(ch));
        ctl->get_model(ch)->data.volt_per_div = 500;
        ctl->get_model(ch)->data.probe = 1;
        *ctl->get_source_info(ch) = *r;
        return codes;
    }
    std::vector<float> samples(int ch, int n) {
        const float* p = ctl->get_main_wave_buffer(ch);
        return std::vector<float>(p, p + n);
    }
    bool active(int ch) { return get_y_controller()->get_model(ch)->get_active(); }

    static inline YLinks ylinks;
    osc::test::TempRoot root;
    std::unique_ptr<AcquireControl> ctl;
    std::unique_ptr<AcquireSystem> sys;
    std::string dir;
};

TEST_F(RefWaves, CopyExportAndRecallKeepSamplesAndSettings) {
    const std::vector<float> codes = fill(0, AcquireModel::kWaveBufferPoints, 1000);
    ASSERT_EQ(copy_channel_to_ref(0, 8), 0);
    EXPECT_TRUE(active(8));
    EXPECT_TRUE(ctl->is_data_valid(8));
    EXPECT_EQ(samples(8, 25000), std::vector<float>(codes.begin(), codes.begin() + 25000))
        << "a reference holds the first 25,000 points";

    // Exported twice under one name: the second file takes an index suffix.
    std::string first, second;
    ASSERT_EQ(export_ref_wave(8, dir, "Local:/wave", "refa", &first), 0);
    EXPECT_NE(last_prompt().find("Local:/wave/refa.dat"), std::string::npos);
    ASSERT_EQ(export_ref_wave(8, dir, "Local:/wave", "refa", &second), 0);
    EXPECT_EQ(first, "refa.dat");
    EXPECT_NE(second, first);
    EXPECT_TRUE(std::filesystem::exists(dir + "/" + second));

    ASSERT_EQ(recall_ref_wave(dir + "/" + first, 9), 0);
    EXPECT_TRUE(active(9));
    EXPECT_EQ(samples(9, 25000), samples(8, 25000));
    EXPECT_EQ(get_y_controller()->get_scale_value(9), get_y_controller()->get_scale_value(8));
}

TEST_F(RefWaves, RefusalsChangeNothing) {
    fill(0, 1000, 100);
    fill(1, 1000, 200); // CH2 is off
    const std::vector<float> before = samples(9, 1000);
    EXPECT_EQ(copy_channel_to_ref(1, 9), kPromptRefSourceOff);
    EXPECT_FALSE(active(9));
    EXPECT_FALSE(ctl->is_data_valid(9));
    EXPECT_EQ(samples(9, 1000), before);

    struct Case {
        const char* what;
        int src;
        std::string folder, base;
        int prompt;
    } const cases[] = {
        {"empty name", 0, dir, "", kPromptRefNameEmpty},
        {"parent folder", 0, dir, "..", kPromptRefSaveFail},
        {"climbs out", 0, dir, "../escape", kPromptRefSaveFail},
        {"into a sub-folder", 0, dir, "a/b", kPromptRefSaveFail},
        {"folder missing", 0, dir + "/gone", "w", kPromptRefPathMissing},
        {"source off", 1, dir, "w", kPromptRefSourceOff},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(export_ref_wave(c.src, c.folder, "Local:/wave", c.base), c.prompt) << c.what;
        EXPECT_TRUE(std::filesystem::is_empty(dir)) << c.what;
        EXPECT_FALSE(std::filesystem::exists(root.host("/escape.dat"))) << c.what;
    }

    ctl->set_acq_status(ACQ_STATUS_SCAN, false);
    EXPECT_EQ(export_ref_wave(0, dir, "Local:/wave", "w"), kPromptRefRollScan);
    ctl->set_acq_status(ACQ_STATUS_ARMED, false);

    EXPECT_EQ(recall_ref_wave(dir + "/none.dat", 10), kPromptRefFileMissing);
    std::filesystem::path bad = dir + "/bad.dat";
    std::ofstream(bad) << "not a waveform";
    EXPECT_EQ(recall_ref_wave(bad.string(), 10), kPromptRefDataInvalid);
    EXPECT_FALSE(active(10));
}

TEST_F(RefWaves, JobsRunOnTheAcquisitionTurnAndReportThere) {
    fill(0, 500, 300);
    int seen = -1;
    ASSERT_TRUE(post_ref_job([] { return copy_channel_to_ref(0, 11); }, [&seen](int r) { seen = r; }, "ref_copy",
                             kPromptRefSaveFail));
    EXPECT_FALSE(active(11)) << "nothing happens before the acquisition thread's turn";
    deferred_actions().run_pending();
    EXPECT_EQ(seen, 0);
    EXPECT_TRUE(active(11));
}

TEST_F(RefWaves, SourceKeptApartFromTheWaveFormatSetting) {
    auto& storage = kel_storage_control::instance();
    auto& ref = kel_ref_control::instance();
    storage.set_data_source(2, false);
    ref.set_data_source(5, false);
    EXPECT_EQ(storage.get_data_source(), 2);
    EXPECT_EQ(ref.get_data_source(), 5);
    const auto found = DataCellBase::param.find(kRefSourceCell);
    ASSERT_NE(found, DataCellBase::param.end()) << "the source is saved and loaded under its own name";
    ref.set_data_source(9, false);
    EXPECT_LE(ref.get_data_source(), 7) << "a source beyond MATH4 is never taken";
    EXPECT_STREQ(ref.get_ref_save_path(), "Local:/wave");
}

} // namespace
