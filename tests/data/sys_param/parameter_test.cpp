// The earlier parameter mechanism.
#include "data/sys_param/Parameter.h"
#include "data/sys_param/ParameterManager.h"
#include "tests/data/sys_param/eeprom_fixture.h"
#include "data/sys_param/sParam.h"

namespace {

class ParameterTest : public EepromTest {
protected:
    void TearDown() override {
        ParameterManager::instance().reset_for_test();
        EepromTest::TearDown();
    }
};

TEST_F(ParameterTest, TextFormAndLoads) {
    auto* p1 = create_parameter(0, "param1", 0, 0, 20, true);
    auto* p2 = create_parameter(0, "param2", eParam_0, eParam_0, eParam_3, true);
    p2->set(eParam_3, false);
    EXPECT_EQ(p2->to_text(), "param2:03000000;\n");
    EXPECT_EQ(root.read("/run_parameter/param2"), "param2:03000000;\n");
    struct Case {
        const char* text;
        bool ok;
        int value;
    } cases[] = {
        {"param1:0f;", true, 15}, {"param1:f;", false, 15}, {"param1:0f00;", false, 15},
        {"param1:ff;", true, 20},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(p1->load(c.text, false), c.ok) << c.text;
        EXPECT_EQ(p1->get(), c.value) << c.text;
    }
    auto* dup = create_parameter(0, "param1", 1, 0, 5, true);
    EXPECT_EQ(ParameterManager::instance().find("param1"), p1) << "the first keeps the name";
    delete dup;
}

TEST_F(ParameterTest, AddressesInNameOrderAndSelfTest) {
    auto* b = create_parameter(1, "b", 0, 0, 9, true);
    auto* a = create_parameter(1, "a", eParam_0, eParam_0, eParam_3, true);
    auto* c = create_parameter(1, "c", [](sParam&) { return true; },
                               [](sParam& v) { v = sParam(1, 2, 3.0); }, true);
    EXPECT_TRUE(ParameterManager::instance().init());
    EXPECT_FALSE(ParameterManager::instance().init());
    EXPECT_EQ(a->eeprom_addr(), 80u);
    EXPECT_EQ(b->eeprom_addr(), 84u);
    EXPECT_EQ(c->eeprom_addr(), 85u);
    // The padding bytes of the record are zero in the text and in the EEPROM.
    EXPECT_EQ(c->to_text().substr(0, 10), "c:01000000");
    ParameterManager::instance().reset_for_test();

    testing::internal::CaptureStdout();
    parameter_self_test();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("p1 = 0, p2 = eParam_0, p3.v1 = 0, p3.v2 = 10, p3.v3 = 0.500000\r\n"),
              std::string::npos);
    EXPECT_EQ(root.read("/run_parameter/param1"), "param1:01;\n");
}

} // namespace

namespace {

TEST_F(ParameterTest, ResetAndSetupFiles) {
    auto* keepme = create_parameter(0, "kept", 3, 0, 9, false);
    auto* reset = create_parameter(0, "reset", 3, 0, 9, true);
    keepme->set(7, false);
    reset->set(7, false);
    EXPECT_TRUE(keepme->reset_default(true));
    EXPECT_EQ(keepme->get(), 7) << "not resettable";
    EXPECT_TRUE(keepme->reset_default(false));
    EXPECT_EQ(keepme->get(), 3);
    EXPECT_TRUE(reset->reset_default(true));
    EXPECT_EQ(reset->get(), 3);

    reset->set(5, false);
    ASSERT_TRUE(ParameterManager::instance().save_to_file("/mnt/setups/p.txt"));
    EXPECT_EQ(root.read("/mnt/setups/p.txt"), "kept:03;\nreset:05;\n");
    reset->set(1, false);
    EXPECT_TRUE(ParameterManager::instance().load_from_file("/mnt/setups/p.txt"));
    EXPECT_EQ(reset->get(), 5);
    EXPECT_EQ(root.read("/run_parameter/reset"), "reset:05;\n") << "loaded with persistence";
    root.write("/mnt/setups/bad.txt", "reset:02;\nno colon\n");
    EXPECT_FALSE(ParameterManager::instance().load_from_file("/mnt/setups/bad.txt"));
    EXPECT_EQ(reset->get(), 2);
}

} // namespace
