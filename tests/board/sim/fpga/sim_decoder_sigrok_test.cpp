// The simulated FPGA decoder against an independent one: a capture of each bus generator is
// written as sliced logic, sigrok-cli decodes it, and every annotation it reports must match
// one record of the simulated decoder (value equal, start within one bit).
#include "board/sim/fpga/SimBusSignals.h"
#include "board/sim/fpga/SimDecoder.h"
#include "tests/support/temp_root.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <regex>
#include <string>

using namespace osc::sim;

namespace {

bool have_sigrok() { return std::system("command -v sigrok-cli >/dev/null 2>&1") == 0; }

struct Annotation {
    long start = 0;
    long end = 0;
    std::string text;
};

struct SigrokCase {
    const char* name;
    const char* bus;
    SimDecoderRegs regs;
    const char* decoder;  // the -P argument; channels are named 0, 1, 2 in line order
    const char* classes;  // the -A argument
    // How an annotation's text gives the value, and which record codes it stands for.
    const char* value_pattern;
    int base;
    std::vector<int> codes;
    const char* skip = "^$";  // annotations that carry no value of their own
};

SimDecoderRegs sigrok_regs(std::uint16_t select, std::uint16_t uart = 0, std::uint16_t spi_sel = 0, std::uint16_t spi_pol = 0,
                    std::uint16_t lin = 0) {
    SimDecoderRegs r;
    r.select = select;
    r.uart = uart;
    r.spi_sel = spi_sel;
    r.spi_pol = spi_pol;
    r.lin = lin;
    return r;
}

std::vector<Annotation> run_sigrok(const std::string& file, std::size_t channels, double rate, const SigrokCase& c) {
    const std::string cmd = "sigrok-cli -I binary:numchannels=" + std::to_string(channels) +
                            ":samplerate=" + std::to_string(static_cast<long>(rate)) + " -i '" + file + "' -P " +
                            c.decoder + " -A " + c.classes + " --protocol-decoder-samplenum 2>&1";
    std::vector<Annotation> out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return out;
    char line[512];
    const std::regex row(R"((\d+)-(\d+) [^:]+: (.*))");
    while (std::fgets(line, sizeof line, p)) {
        std::string s(line);
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
            s.pop_back();
        std::smatch m;
        if (std::regex_match(s, m, row))
            out.push_back({std::stol(m[1]), std::stol(m[2]), m[3]});
        else
            ADD_FAILURE() << "sigrok-cli: " << s;
    }
    pclose(p);
    return out;
}

class SigrokDecode : public ::testing::TestWithParam<SigrokCase> {};

} // namespace

TEST_P(SigrokDecode, EveryAnnotationMatchesOneRecord) {
    if (!have_sigrok())
        GTEST_SKIP() << "sigrok-cli is not installed (scripts/install-deps.sh installs it)";
    const SigrokCase& c = GetParam();
    const nlohmann::json j = nlohmann::json::parse(c.bus);
    SimBusStream s;
    std::string error;
    ASSERT_TRUE(SimBusSignals::build(&j, &s, &error)) << error;
    constexpr int kPointsPerBit = 16;
    const double rate = s.rate * kPointsPerBit;
    const double point_ps = 1e12 / rate;
    const auto n = static_cast<std::size_t>(static_cast<double>(s.period_ps) / point_ps);
    std::vector<std::vector<std::uint8_t>> lines(s.inputs.size(), std::vector<std::uint8_t>(n));
    std::vector<std::uint8_t> packed(n);
    for (std::size_t k = 0; k < n; ++k)
        for (std::size_t l = 0; l < lines.size(); ++l) {
            lines[l][k] = s.level(l, std::llround(static_cast<double>(k) * point_ps));
            packed[k] = static_cast<std::uint8_t>(packed[k] | lines[l][k] << l);
        }
    osc::test::TempRoot root;
    const std::string file = root.host("/capture.bin");
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(packed.data()), static_cast<std::streamsize>(n));

    SimDecoderRegs r = c.regs;
    r.bit_samples = kPointsPerBit;
    r.period_raw = kPointsPerBit * 1024;
    const auto records = SimDecoder::decode(r, lines);
    const auto notes = run_sigrok(file, lines.size(), rate, c);
    ASSERT_FALSE(notes.empty());
    const std::regex value(c.value_pattern);
    std::vector<bool> used(records.size());
    const std::regex skip(c.skip);
    for (const Annotation& a : notes) {
        if (std::regex_match(a.text, skip))
            continue;
        std::smatch m;
        ASSERT_TRUE(std::regex_search(a.text, m, value)) << a.text;
        const auto v = static_cast<std::uint32_t>(std::stoul(m[1], nullptr, c.base));
        bool found = false;
        for (std::size_t k = 0; k < records.size() && !found; ++k) {
            const SimDecodedField& f = records[k];
            if (used[k] || f.value != v || std::find(c.codes.begin(), c.codes.end(), f.code) == c.codes.end())
                continue;
            if (std::abs(static_cast<long>(f.start) - a.start) > kPointsPerBit)
                continue;
            used[k] = found = true;
        }
        EXPECT_TRUE(found) << a.start << "-" << a.end << " " << a.text;
    }
}

const SigrokCase kSigrokCases[] = {
    {"uart_d0", R"({"protocol":"uart","inputs":["D0"],"rate":9600,"text":"Hello, bus"})", sigrok_regs(0, 8 << 2),
     "uart:rx=0:baudrate=9600", "uart=rx-data", R"(^([0-9A-F]+)$)", 16, {2}},
    {"uart_parity", R"({"protocol":"uart","inputs":["CH1"],"rate":115200,"frames":[[1,2,254]],"parity":"odd"})",
     sigrok_regs(0, 8 << 2 | 1 << 6), "uart:rx=0:baudrate=115200:parity=odd", "uart=rx-data", R"(^([0-9A-F]+)$)", 16, {2}},
    {"i2c", R"({"protocol":"i2c","inputs":["D1","D2"],"rate":100000,"frames":[
        {"address":80,"data":[1,171]},{"address":33,"read":true,"data":[7,8]}]})",
     sigrok_regs(1), "i2c:scl=0:sda=1", "i2c=address-read:address-write:data-read:data-write",
     R"(: ([0-9A-F]+)$)", 16, {0, 1, 2}, "^(Write|Read)$"},
    {"spi", R"({"protocol":"spi","inputs":["D3","D4","D5"],"rate":1000000,"bits":12,"cs_active_low":false,
        "frames":[[2748,1],[4095,0]]})",
     sigrok_regs(2, 0, 12 << 5 | 1 << 13, 0), "spi:clk=0:mosi=1:cs=2:cs_polarity=active-high:wordsize=12",
     "spi=mosi-data", R"(^([0-9A-F]+)$)", 16, {2}},
    {"can", R"({"protocol":"can","inputs":["D0"],"rate":500000,"frames":[
        {"id":291,"data":[0,255,31]},{"id":123456789,"extended":true,"data":[170]}]})",
     sigrok_regs(3), "can:can_rx=0:nominal_bitrate=500000", "can=data",
     R"(: 0x([0-9a-fA-F]+)$)", 16, {2}},
    {"lin", R"({"protocol":"lin","inputs":["D0"],"rate":19200,"frames":[{"id":16,"data":[1,2,3]},{"id":33,"data":[255]}]})",
     sigrok_regs(5, 0, 0, 0, 1 << 7), "uart:rx=0:baudrate=19200,lin", "lin=data",
     R"(0x([0-9A-Fa-f]+)$)", 16, {2, 14}, "^(Sync|ID: .*)$"},
};

INSTANTIATE_TEST_SUITE_P(Sim, SigrokDecode, ::testing::ValuesIn(kSigrokCases),
                         [](const ::testing::TestParamInfo<SigrokCase>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------- line-coded generators
// The buses whose fields the simulated decoder takes from the generator (I2S, TDM, 1-Wire,
// FlexRay): their line coding must be real enough for sigrok, and every annotation must stand
// for one generated field of the codes its rule names (value equal where the rule reads one,
// start within one bit).

namespace {

struct AnnotationRule {
    const char* pattern;  // group 1, when present, is the value
    std::vector<int> codes;
    int base = 16;
};

struct LineCodedCase {
    const char* name;
    const char* bus;
    const char* decoders;  // the -P argument
    const char* classes;   // the -A argument
    std::vector<AnnotationRule> rules;
    const char* skip = "^$";
    int points_per_bit = 16;
};

class SigrokLineCoded : public ::testing::TestWithParam<LineCodedCase> {};

} // namespace

TEST_P(SigrokLineCoded, EveryAnnotationIsOneGeneratedField) {
    if (!have_sigrok())
        GTEST_SKIP() << "sigrok-cli is not installed (scripts/install-deps.sh installs it)";
    const LineCodedCase& c = GetParam();
    const nlohmann::json j = nlohmann::json::parse(c.bus);
    SimBusStream s;
    std::string error;
    ASSERT_TRUE(SimBusSignals::build(&j, &s, &error)) << error;
    ASSERT_FALSE(s.fields.empty());
    const double rate = s.rate * c.points_per_bit;
    const double point_ps = 1e12 / rate;
    const auto n = static_cast<std::size_t>(static_cast<double>(s.period_ps) / point_ps);
    std::vector<std::uint8_t> packed(n);
    for (std::size_t k = 0; k < n; ++k)
        for (std::size_t l = 0; l < s.inputs.size(); ++l)
            packed[k] = static_cast<std::uint8_t>(packed[k] | s.level(l, std::llround(static_cast<double>(k) * point_ps)) << l);
    osc::test::TempRoot root;
    const std::string file = root.host("/capture.bin");
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(packed.data()), static_cast<std::streamsize>(n));

    SigrokCase run{c.name, c.bus, {}, c.decoders, c.classes, "", 16, {}};
    const auto notes = run_sigrok(file, s.inputs.size(), rate, run);
    ASSERT_FALSE(notes.empty());
    const std::regex skip(c.skip);
    std::vector<bool> used(s.fields.size());
    std::size_t matched = 0;
    for (const Annotation& a : notes) {
        if (std::regex_match(a.text, skip))
            continue;
        const AnnotationRule* rule = nullptr;
        std::smatch m;
        for (const AnnotationRule& r : c.rules)
            if (std::regex_search(a.text, m, std::regex(r.pattern))) {
                rule = &r;
                break;
            }
        ASSERT_NE(rule, nullptr) << "no rule for: " << a.text;
        const bool has_value = m.size() > 1 && m[1].matched;
        const std::uint32_t v = has_value ? static_cast<std::uint32_t>(std::stoul(m[1], nullptr, rule->base)) : 0;
        bool found = false;
        for (std::size_t k = 0; k < s.fields.size() && !found; ++k) {
            const SimBusField& f = s.fields[k];
            if (used[k] || (has_value && f.value != v) ||
                std::find(rule->codes.begin(), rule->codes.end(), f.code) == rule->codes.end())
                continue;
            if (std::abs(static_cast<double>(f.start_ps) / point_ps - static_cast<double>(a.start)) > c.points_per_bit)
                continue;
            used[k] = found = true;
        }
        matched += found;
        EXPECT_TRUE(found) << a.start << "-" << a.end << " " << a.text;
    }
    // sigrok sees most of the stream (not one stray field).
    EXPECT_GE(2 * matched, s.fields.size()) << matched << " of " << s.fields.size();
}

namespace {

std::vector<int> tdm_codes() {
    std::vector<int> v;
    for (int code = 34; code <= 97; ++code)
        v.push_back(code);
    return v;
}

const LineCodedCase kLineCodedCases[] = {
    {"i2s", R"({"protocol":"i2s","inputs":["D8","D9","D10"],"rate":1024000,"bits":16,
        "frames":[[4660,22136],[65535,1],[32768,12345]]})",
     "i2s:sck=0:ws=1:sd=2", "i2s=left:right",
     {{R"(^Left channel: ([0-9a-f]+)$)", {32}}, {R"(^Right channel: ([0-9a-f]+)$)", {33}}}},
    {"tdm", R"({"protocol":"tdm","inputs":["D8","D9","D10"],"rate":2048000,"bits":16,
        "frames":[[1,2,3,4],[4660,22136,43981,65535],[0,32768,255,4096]]})",
     "tdm_audio:clock=0:frame=1:data=2:bps=16:channels=4", "tdm_audio",
     {{R"(^Channel \d+: ([0-9a-f]+)$)", tdm_codes()}}},
    {"onewire", R"({"protocol":"onewire","inputs":["D11"],"frames":[
        {"rom_command":51,"rom_id":[40,1,2,3,4,5,6,7]},
        {"rom_command":204,"command":68},
        {"rom_command":204,"command":190,"data":[129,254,0]}]})",
     "onewire_link:owr=0,onewire_network", "onewire_link=reset:presence,onewire_network",
     {{"^Reset$", {1}},
      {"^(?:Slave presence detected|Presence: true)$", {2}},
      {R"(^ROM command: 0x([0-9a-f]+) )", {3}},
      {R"(^Data: 0x([0-9a-f]+)$)", {7, 8}}},
     "^(Reset/presence: .*|ROM: 0x[0-9a-f]+)$", 64},
    {"flexray", R"({"protocol":"flexray","inputs":["D12"],"rate":10000000,"frames":[
        {"id":5,"cycle":3,"data":[1,2,171,205]},
        {"id":2047,"cycle":63,"data":[255],"sync":true,"startup":true},
        {"id":100,"cycle":1,"data":[16,32],"bad_header_crc":true,"bad_crc":true}]})",
     "flexray:channel=0:bitrate=10000000",
     "flexray=tss:id:length:header-crc:cycle:data-byte:frame-crc:cid-delimiter",
     {{"^Transmission start sequence$", {16}},
      {R"(^Frame ID: (\d+)$)", {10}, 10},
      {R"(^Payload length: (\d+)$)", {19}, 10},
      {R"(^Header CRC: 0x([0-9A-F]+) \(OK\)$)", {20}},
      {R"(^Header CRC: 0x([0-9A-F]+) \(bad\)$)", {26}},
      {R"(^Cycle: (\d+)$)", {21}, 10},
      {R"(^Data byte \d+: 0x([0-9a-f]+)$)", {2}},
      {R"(^Frame CRC: 0x([0-9A-F]+) \(OK\)$)", {22}},
      {R"(^Frame CRC: 0x([0-9A-F]+) \(bad\)$)", {27}},
      {"^Frame end sequence$", {23}}}},
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Sim, SigrokLineCoded, ::testing::ValuesIn(kLineCodedCases),
                         [](const ::testing::TestParamInfo<LineCodedCase>& i) { return std::string(i.param.name); });
