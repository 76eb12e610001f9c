#include "runtime_utils/PrivateConfig.h"
#include "data/language/product_language.h"
#include "tests/support/temp_root.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

namespace {

PrivateConfig& cfg() { return PrivateConfig::instance(); }

bool load_text(const osc::test::TempRoot& root, const std::string& text) {
    root.write(PRODUCT_CONFIG_PATH, text);
    return cfg().load(PRODUCT_CONFIG_PATH);
}

TEST(PrivateConfig, MemberNamesIgnoreCaseAndEveryMemberIsRead) {
    osc::test::TempRoot root;
    ASSERT_TRUE(load_text(root, R"({"company":"ACME Instruments","FILENAME":"Scope","Website":"w.example",
        "Product":{"200M":"AX-200"},"Language":{"Deutsch":"Disable","English":"Enable"},
        "Optional":{"WiFi":"Default"},"hardware":{"samplerate":"1GSa/s","MemoryDepth":"*"}})"));
    EXPECT_EQ(cfg().get_company(), "ACME Instruments");
    EXPECT_EQ(cfg().get_file_name(), "Scope");
    EXPECT_EQ(cfg().get_website(), "w.example");
    EXPECT_EQ(cfg().find_product_name("200M"), "AX-200");
    EXPECT_TRUE(cfg().has_product());
    EXPECT_EQ(cfg().get_language_state("Deutsch"), PrivateConfig::kDisable);
    EXPECT_EQ(cfg().get_language_state("English"), PrivateConfig::kEnable);
    EXPECT_EQ(cfg().get_optional_ui("WiFi"), PrivateConfig::kDefault);
    EXPECT_EQ(cfg().get_sample_rate(), "1GSa/s");
    EXPECT_EQ(cfg().get_memory_depth(), "*");
    // The language-package scan hides what the configuration disables.
    EXPECT_EQ(product_language_hidden("Deutsch"), 1);
    EXPECT_EQ(product_language_hidden("English"), 0);
    EXPECT_EQ(product_language_hidden("Deutsch\n"), 2);
}

TEST(PrivateConfig, FirstProductNameWinsAndAnEmptyProductSetsNoFlag) {
    osc::test::TempRoot root;
    ASSERT_TRUE(load_text(root, R"({"Product":{"200M":"first","200M":"second","100M":"other"}})"));
    EXPECT_EQ(cfg().find_product_name("200M"), "first");
    EXPECT_EQ(cfg().find_product_name("100M"), "other");
    EXPECT_EQ(cfg().find_product_name("300M"), "");
    EXPECT_EQ(cfg().find_product_name(""), "");
    EXPECT_TRUE(cfg().has_product());

    ASSERT_TRUE(load_text(root, R"({"Product":{}})"));
    EXPECT_FALSE(cfg().has_product());
    EXPECT_EQ(cfg().find_product_name("200M"), "");
}

TEST(PrivateConfig, StateTextsCompareExactlyAndUnknownNamesAreDefault) {
    osc::test::TempRoot root;
    ASSERT_TRUE(load_text(root, R"({"Optional":{"WiFi":"disable","LAN":"Disable","Bt":"maybe"}})"));
    EXPECT_EQ(cfg().get_optional_ui("WiFi"), PrivateConfig::kEnable);
    EXPECT_EQ(cfg().get_optional_ui("LAN"), PrivateConfig::kDisable);
    EXPECT_EQ(cfg().get_optional_ui("Bt"), PrivateConfig::kEnable);
    EXPECT_EQ(cfg().get_optional_ui("wifi"), PrivateConfig::kDefault);
    EXPECT_EQ(cfg().get_optional_ui(""), PrivateConfig::kDefault);
    EXPECT_EQ(cfg().get_optional_ui("Nothing"), PrivateConfig::kDefault);
    EXPECT_EQ(cfg().get_language_state(""), PrivateConfig::kDefault);
}

TEST(PrivateConfig, NonStringValuesAreSkipped) {
    osc::test::TempRoot root;
    ASSERT_TRUE(load_text(root, R"({"Company":42,"FileName":null,"Website":["x"],
        "Product":{"200M":7,"100M":"ok"},"Optional":{"WiFi":false},"Language":"Disable",
        "Hardware":{"SampleRate":1e9,"MemoryDepth":"10M"}})"));
    EXPECT_EQ(cfg().get_company(), "");
    EXPECT_EQ(cfg().get_file_name(), "");
    EXPECT_EQ(cfg().get_website(), "");
    EXPECT_EQ(cfg().find_product_name("200M"), "");
    EXPECT_EQ(cfg().find_product_name("100M"), "ok");
    EXPECT_EQ(cfg().get_optional_ui("WiFi"), PrivateConfig::kDefault);
    EXPECT_EQ(cfg().get_sample_rate(), "");
    EXPECT_EQ(cfg().get_memory_depth(), "10M");

    // Only string entries make a product entry.
    ASSERT_TRUE(load_text(root, R"({"Product":{"200M":1}})"));
    EXPECT_FALSE(cfg().has_product());
}

struct LoadCase {
    const char* name;
    const char* content;  // null: no file
    bool result;
};

class PrivateConfigLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(PrivateConfigLoad, ResultAndEveryValueAtItsDefault) {
    osc::test::TempRoot root;
    // A load first forgets what an earlier one read.
    ASSERT_TRUE(load_text(root, R"({"Company":"old","Product":{"200M":"P"},"Optional":{"WiFi":"Disable"}})"));
    ::unlink(root.host(PRODUCT_CONFIG_PATH).c_str());
    if (GetParam().content)
        root.write(PRODUCT_CONFIG_PATH, GetParam().content);
    EXPECT_EQ(cfg().load(PRODUCT_CONFIG_PATH), GetParam().result);
    EXPECT_EQ(cfg().get_company(), "");
    EXPECT_FALSE(cfg().has_product());
    EXPECT_EQ(cfg().find_product_name("200M"), "");
    EXPECT_EQ(cfg().get_optional_ui("WiFi"), PrivateConfig::kDefault);
}

INSTANTIATE_TEST_SUITE_P(
    Files, PrivateConfigLoad,
    ::testing::Values(LoadCase{"missing", nullptr, false}, LoadCase{"empty", "", false},
                      LoadCase{"blanks", "  \n\t \n", true}, LoadCase{"invalid_json", "{\"Company\":", true},
                      LoadCase{"not_an_object", "[\"Company\",\"x\"]", true}),
    [](const ::testing::TestParamInfo<LoadCase>& i) { return std::string(i.param.name); });

TEST(PrivateConfig, EmptyPathLoadsNothing) { EXPECT_FALSE(cfg().load("")); }

} // namespace
