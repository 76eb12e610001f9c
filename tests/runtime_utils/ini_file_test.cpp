#include "runtime_utils/ini_file.h"
#include "tests/support/temp_root.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

namespace {

struct Lookup {
    const char* section; // ignored when nth >= 0
    const char* key;
    int nth;                             // -1: ini_find, else ini_find_nth
    std::optional<std::string> expected; // nullopt: not found
};

struct Case {
    const char* name;
    const char* text;
    std::vector<Lookup> lookups;
};

const Case kCases[] = {
    {"blanks around key, equals and value; section and key ignore case",
     "[common]\r\n  server_addr  =  10.0.0.1  \r\n",
     {{"COMMON", "server_addr", -1, "10.0.0.1"}, {"common", "SERVER_ADDR", -1, "10.0.0.1"}}},
    {"quoted value with escape; empty quoted value drops its line",
     "a = \"x\\ty\"\nb = \"\"\nc = \"q\\\"r\\\\\" trailing\n",
     {{nullptr, "a", -1, "x\ty"}, {nullptr, "b", -1, std::nullopt}, {nullptr, "c", -1, "q\"r\\"}}},
    {"empty value and line without equals are dropped",
     "empty =\nno equals here\nnext = 1\n= orphan\nlast = 2",
     {{nullptr, "empty", -1, std::nullopt},
      {nullptr, "next", -1, "1"},
      {nullptr, "orphan", -1, std::nullopt},
      {nullptr, "last", -1, "2"}}},
    {"same key in three sections, by index in file order",
     "[a]\nremote_port = 1\n[b]\nremote_port = 2\n[c]\nremote_port = 3\n",
     {{nullptr, "remote_port", 0, "1"},
      {nullptr, "remote_port", 1, "2"},
      {nullptr, "remote_port", 2, "3"},
      {nullptr, "remote_port", 3, std::nullopt},
      {"b", "remote_port", -1, "2"},
      {"", "remote_port", -1, std::nullopt}}},
    {"semicolon starts a comment",
     "; key = value\nkey2 = v ; kept\n",
     {{nullptr, "key", -1, std::nullopt},
      {nullptr, "; key", -1, std::nullopt},
      {nullptr, "key2", -1, "v ; kept"}}},
    {"number sign is part of the key",
     "# key = value\n",
     {{nullptr, "# key", -1, "value"}, {nullptr, "key", -1, std::nullopt}}},
};

TEST(IniFile, Cases) {
    osc::test::TempRoot root;
    for (const auto& c : kCases) {
        root.write("/cfg.ini", c.text);
        osc::IniData* ini = osc::ini_open(root.host("/cfg.ini").c_str());
        ASSERT_NE(ini, nullptr) << c.name;
        for (const auto& l : c.lookups) {
            const char* got =
                l.nth < 0 ? osc::ini_find(ini, l.section, l.key) : osc::ini_find_nth(ini, l.nth, l.key);
            if (l.expected)
                EXPECT_STREQ(got, l.expected->c_str()) << c.name << ": " << l.key;
            else
                EXPECT_EQ(got, nullptr) << c.name << ": " << l.key;
        }
        osc::ini_close(ini);
    }
}

TEST(IniFile, KeyLastInBufferHasNoValue) {
    osc::test::TempRoot root;
    // A trailing line without "=" is dropped while splitting; a key that is still the last
    // string of a buffer must not make the lookup read its value past the end.
    root.write("/cfg.ini", "a = 1\nz");
    osc::IniData* ini = osc::ini_open(root.host("/cfg.ini").c_str());
    ASSERT_NE(ini, nullptr);
    EXPECT_EQ(osc::ini_find(ini, nullptr, "z"), nullptr);
    EXPECT_EQ(osc::ini_find_nth(ini, 0, "z"), nullptr);
    // Forge the split form "a\0 1\0 z\0" with z as the very last string.
    ini->end[-1] = 'z';
    EXPECT_EQ(osc::ini_find(ini, nullptr, "z"), nullptr);
    EXPECT_EQ(osc::ini_find_nth(ini, 0, "z"), nullptr);
    osc::ini_close(ini);
}

TEST(IniFile, ScanConvertsOrHandsOutTheValue) {
    osc::test::TempRoot root;
    root.write("/frpc.ini", "[common]\nserver_port = 7000\nserver_addr = example.invalid\n");
    osc::IniData* ini = osc::ini_open(root.host("/frpc.ini").c_str());
    ASSERT_NE(ini, nullptr);
    int port = -1;
    EXPECT_EQ(osc::ini_scan(ini, "common", "server_port", "%d", &port), 1);
    EXPECT_EQ(port, 7000);
    const char* addr = nullptr;
    EXPECT_EQ(osc::ini_scan(ini, "common", "server_addr", nullptr, &addr), 1);
    EXPECT_STREQ(addr, "example.invalid");
    port = -1;
    EXPECT_EQ(osc::ini_scan(ini, "common", "missing", "%d", &port), 0);
    EXPECT_EQ(port, -1);
    osc::ini_close(ini);
}

TEST(IniFile, RefusesMissingAndHugeFiles) {
    osc::test::TempRoot root;
    EXPECT_EQ(osc::ini_open(root.host("/absent.ini").c_str()), nullptr);
    // A sparse file: its size alone must be refused, nothing is read.
    std::string huge = root.host("/huge.ini");
    int fd = ::open(huge.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, off_t(1) << 31), 0);
    ::close(fd);
    EXPECT_EQ(osc::ini_open(huge.c_str()), nullptr);
}

} // namespace
