#include "board/channel/BRISKA_FPGA.h"
#include "core/utils/DeviceIdentity.h"
#include "runtime_utils/PrivateConfig.h"
#include "board/sim/fpga/SimFpga.h"
#include "core/hardware/hw_interface.h"
#include "tests/support/stand_ins.h"
#include "core/utils/system_info_control.h"
#include "tests/support/temp_root.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

// The simulated FPGA behind the program's link, for the version registers.
struct FpgaRig {
    osc::test::TempRoot root;
    bool stand_ins = osc::test::install_stand_ins(root);
    osc::sim::SimFpga fpga;
    bool attached = fpga.attach();
    BRISKA_FPGA link;
    hw_interface* hw = create_hw_interface();
    std::uint16_t version_high = 0, version_low = 0;
    FpgaRig() {
        fpga.claim(osc::sim::SimFpga::kRegVersionLow, osc::sim::SimFpga::kRegVersionHigh,
                   [this](std::uint16_t addr) -> std::uint16_t {
                       if (addr == osc::sim::SimFpga::kRegVersionHigh)
                           return version_high;
                       return addr == osc::sim::SimFpga::kRegVersionLow ? version_low : 0;
                   },
                   nullptr);
    }
};

FpgaRig& rig() {
    static FpgaRig r;
    return r;
}

// A root with the configuration, identity record and CPU information a case asks for.
struct IdentityRoot : osc::test::TempRoot {
    explicit IdentityRoot(const char* config = nullptr) {
        rig();
        if (config)
            write(PRODUCT_CONFIG_PATH, config);
        write(DEVICE_IDENTITY_PATH, "serial_number=ZKR42B2400001\nmanufacture_date=2024-07-01\n");
        write(CPU_INFO_PATH, "processor\t: 0\nHardware\t: Sim\nSerial\t\t: 00000000c0ffee42\n");
    }
};

system_info_control make(const char* serial, std::uint32_t hw_version = 0) {
    DeviceIdentity id;
    id.serial_number = serial;
    return system_info_control(id, "", hw_version);
}

struct ModelCase {
    const char* name;
    const char* serial;
    const char* model;
    const char* bandwidth;
};

class ModelTable : public ::testing::TestWithParam<ModelCase> {};

TEST_P(ModelTable, ModelAndBandwidthBySerialPrefix) {
    PrivateConfig::instance().load("");
    const system_info_control info = make(GetParam().serial);
    EXPECT_STREQ(info.get_model_name(), GetParam().model);
    EXPECT_EQ(info.get_bandwidth_text(), GetParam().bandwidth);
    EXPECT_EQ(info.get_bandwidth_hz(), 200000000u);
    // Without a configured product name the model name is the product name.
    EXPECT_EQ(product_name(&info), GetParam().model);
}

INSTANTIATE_TEST_SUITE_P(
    Serials, ModelTable,
    ::testing::Values(ModelCase{"keva2", "ZKR42B2400001", "KEVA-2", "200M"},
                      ModelCase{"no_model_entry", "ZVQ40A0000001", "KEVA-X", "70M"},
                      ModelCase{"no_bandwidth_entry", "ZTL38A0000001", "TALVEN-R2", "500M"},
                      ModelCase{"four_characters", "ZKR4", "TALVENOXA", "200M"},
                      ModelCase{"empty", "", "TALVENOXA", "200M"},
                      ModelCase{"lower_case_prefix", "zkr42B2400001", "KEVA-X", "500M"},
                      ModelCase{"unknown_prefix", "QQQ99", "KEVA-X", "500M"},
                      ModelCase{"last_row", "ZVQ66", "TALVEN-S2", "150M"},
                      ModelCase{"widest", "ZNW73X", "DRELL-3", "1000M"}),
    [](const ::testing::TestParamInfo<ModelCase>& i) { return std::string(i.param.name); });

TEST(SystemInfo, ConfiguredProductNameForTheBandwidthText) {
    osc::test::TempRoot root;
    root.write(PRODUCT_CONFIG_PATH, R"({"Product":{"200M":"Lab Scope 200","500M":"Big"}})");
    PrivateConfig::instance().load(PRODUCT_CONFIG_PATH);
    const system_info_control keva = make("ZKR42B2400001");
    EXPECT_EQ(product_name(&keva), "Lab Scope 200");
    const system_info_control corvan = make("ZKR43B2400001");  // "300M": not configured
    EXPECT_EQ(product_name(&corvan), "KEVA-3");
    PrivateConfig::instance().load("");
}

TEST(SystemInfo, HardwareVersionText) {
    EXPECT_EQ(make("", 0).get_hw_version(), "V0.00.0000");
    EXPECT_EQ(make("", 1020035).get_hw_version(), "V1.02.0035");
    EXPECT_EQ(make("", 4294967295u).get_hw_version(), "V4294.96.7295");
}

TEST(SystemInfo, CreateReadsRecordCpuInformationAndFpgaVersion) {
    ASSERT_TRUE(rig().attached);
    IdentityRoot root;
    rig().version_high = 0x0102;
    rig().version_low = 0x0035;
    ASSERT_TRUE(system_info_control::create());
    const system_info_control* info = get_system_info_control();
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(info->get_serial_number(), "ZKR42B2400001");
    EXPECT_STREQ(info->get_arm_sn(), "00000000c0ffee42");
    EXPECT_STREQ(info->get_manufacture_date(), "2024/7/1");
    EXPECT_EQ(info->get_hw_version(), "V1.02.0035");
    EXPECT_STREQ(info->get_model_name(), "KEVA-2");
    // No configuration: the instrument's own texts.
    EXPECT_STREQ(get_idn_manufacturer(), "TAVELLO TECHNOLOGY");
    EXPECT_STREQ(get_default_file_name(), "Qorx001");
}

TEST(SystemInfo, CreateWithoutRecordLeavesSerialAndDateEmpty) {
    osc::test::TempRoot root;
    rig().version_high = 0;
    rig().version_low = 0;
    ASSERT_TRUE(system_info_control::create());
    const system_info_control* info = get_system_info_control();
    EXPECT_STREQ(info->get_serial_number(), "");
    EXPECT_STREQ(info->get_arm_sn(), "");
    EXPECT_STREQ(info->get_manufacture_date(), "0/0/0");
    EXPECT_EQ(info->get_hw_version(), "V0.00.0000");
    EXPECT_STREQ(info->get_model_name(), "TALVENOXA");
}

TEST(SystemInfo, ConfiguredCompanyAndFileNameAreUsedUnchanged) {
    IdentityRoot root(R"({"Company":"ACME Instruments","FileName":"acme_wave"})");
    ASSERT_TRUE(system_info_control::create());
    EXPECT_STREQ(get_idn_manufacturer(), "ACME Instruments");
    const char* first = get_default_file_name();
    EXPECT_STREQ(first, "acme_wave");
    // Filled once: another call neither moves nor rewrites the text a caller may still read.
    EXPECT_EQ(get_default_file_name(), first);
    EXPECT_STREQ(first, "acme_wave");
}

TEST(SystemInfo, TextsTooLongForTheirFieldsAreCutAtACharacterBoundary) {
    // 62 ASCII characters and a two-byte character: 64 bytes, one too many for the field.
    const std::string company = std::string(62, 'C') + "\xC3\xA9";
    IdentityRoot root(("{\"Company\":\"" + company + "\",\"FileName\":\"" + std::string(100, 'f') + "\"}").c_str());
    ASSERT_TRUE(system_info_control::create());
    EXPECT_EQ(std::string(get_idn_manufacturer()), std::string(62, 'C'));
    EXPECT_EQ(std::string(get_default_file_name()), std::string(63, 'f'));

    root.write(BRANDING_FILE_PATH, "Logo:" + std::string(126, 'L') + "\xE2\x82\xAC" + "\nProduct:P\n");
    system_info_control* info = get_system_info_control();
    info->load_branding();
    EXPECT_EQ(info->get_branding_logo(), std::string(126, 'L'));
}

TEST(SystemInfo, BrandingProductLineMakesTheNeutralManufacturer) {
    IdentityRoot root;
    ASSERT_TRUE(system_info_control::create());
    system_info_control* info = get_system_info_control();
    EXPECT_FALSE(info->is_oem());
    EXPECT_STREQ(get_idn_manufacturer(), "TAVELLO TECHNOLOGY");

    root.write(BRANDING_FILE_PATH, "Logo:\nLogo:first.png\nProduct:Private Label\nLogo:logo.png\nnoise\n");
    info->load_branding();
    EXPECT_TRUE(info->is_oem());
    EXPECT_EQ(info->get_branding_logo(), "logo.png");
    EXPECT_EQ(info->get_branding_product(), "Private Label");
    EXPECT_STREQ(get_idn_manufacturer(), "TECHNOLOGY");

    // "Product:" with nothing after it is no product line; a folder at the path is ignored.
    root.write(BRANDING_FILE_PATH, "Product:\n");
    info->load_branding();
    EXPECT_FALSE(info->is_oem());
    std::filesystem::remove(root.host(BRANDING_FILE_PATH));
    std::filesystem::create_directories(root.host(BRANDING_FILE_PATH));
    info->load_branding();
    EXPECT_FALSE(info->is_oem());
    EXPECT_STREQ(get_idn_manufacturer(), "TAVELLO TECHNOLOGY");
}

TEST(SystemInfo, CompanyWinsOverBranding) {
    IdentityRoot root(R"({"company":"ACME"})");
    ASSERT_TRUE(system_info_control::create());
    root.write(BRANDING_FILE_PATH, "Product:Private Label\n");
    get_system_info_control()->load_branding();
    EXPECT_STREQ(get_idn_manufacturer(), "ACME");
}

TEST(DeviceIdentity, StoredSerialReplacesTheRecordAndKeepsTheDate) {
    IdentityRoot root;
    ASSERT_TRUE(osc::test::install_stand_ins(root));
    ASSERT_TRUE(store_device_serial_number("ZTL38C2500042"));
    const DeviceIdentity id = read_device_identity();
    EXPECT_EQ(id.serial_number, "ZTL38C2500042");
    EXPECT_EQ(id.year, 2024);
    EXPECT_EQ(id.month, 7);
    EXPECT_EQ(id.day, 1);
    EXPECT_FALSE(root.exists(std::string(DEVICE_IDENTITY_PATH) + ".~new"));
    // The partition is made writable around the write, and read-only again.
    const std::string mounts = root.read("/sim-state/mount.log");
    EXPECT_NE(mounts.find("remount,rw"), std::string::npos) << mounts;
    EXPECT_NE(mounts.find("remount,ro"), std::string::npos) << mounts;
}

TEST(DeviceIdentity, BadSerialsAreRefusedAndNothingIsWritten) {
    IdentityRoot root;
    ASSERT_TRUE(osc::test::install_stand_ins(root));
    const std::string before = root.read(DEVICE_IDENTITY_PATH);
    for (const char* bad : {"", "ZKR42B24000012345", "ZKR42 B24", "ZKR42\nmanufacture_date=1-1-1", "ZKR42\xC3\xA9"})
        EXPECT_FALSE(store_device_serial_number(bad)) << bad;
    EXPECT_EQ(root.read(DEVICE_IDENTITY_PATH), before);
    EXPECT_TRUE(store_device_serial_number("ZKR42B240000012"));  // 15 characters
}

TEST(DeviceIdentity, RecordAndCpuInformationEdgeCases) {
    osc::test::TempRoot root;
    EXPECT_EQ(read_device_identity().serial_number, "");
    EXPECT_EQ(read_processor_serial(), "");
    root.write(DEVICE_IDENTITY_PATH, "junk\nserial_number = ZKR42B240000012345\nmanufacture_date=2024-13-01\n");
    const DeviceIdentity id = read_device_identity();
    EXPECT_EQ(id.serial_number, "ZKR42B240000012");
    EXPECT_EQ(id.year, 0);
    root.write(CPU_INFO_PATH, "Serial\t\t: " + std::string(80, 'a') + "\n");
    EXPECT_EQ(read_processor_serial(), std::string(63, 'a'));
    root.write(CPU_INFO_PATH, "SerialNumber : x\nprocessor : 0\n");
    EXPECT_EQ(read_processor_serial(), "");
}

} // namespace
