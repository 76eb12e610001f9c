// The simulated FPGA decoder against an independent one: a capture of each bus generator is
// written as sliced logic, sigrok-cli decodes it, and every annotation it reports must match
// one record of the simulated decoder (value equal, start within one bit).
#include "SimBusSignals.h"
#include "SimDecoder.h"
#include "temp_root.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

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

SimDecoderRegs regs(std::uint16_t select, std::uint16_t uart = 0, std::uint16_t spi_sel = 0, std::uint16_t spi_pol = 0,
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
    {"uart_d0", R"({"protocol":"uart","inputs":["D0"],"rate":9600,"text":"Hello, bus"})", regs(0, 8 << 2),
     "uart:rx=0:baudrate=9600", "uart=rx-data", R"(^([0-9A-F]+)$)", 16, {2}},
    {"uart_parity", R"({"protocol":"uart","inputs":["CH1"],"rate":115200,"frames":[[1,2,254]],"parity":"odd"})",
     regs(0, 8 << 2 | 1 << 6), "uart:rx=0:baudrate=115200:parity=odd", "uart=rx-data", R"(^([0-9A-F]+)$)", 16, {2}},
    {"i2c", R"({"protocol":"i2c","inputs":["D1","D2"],"rate":100000,"frames":[
        {"address":80,"data":[1,171]},{"address":33,"read":true,"data":[7,8]}]})",
     regs(1), "i2c:scl=0:sda=1", "i2c=address-read:address-write:data-read:data-write",
     R"(: ([0-9A-F]+)$)", 16, {0, 1, 2}, "^(Write|Read)$"},
    {"spi", R"({"protocol":"spi","inputs":["D3","D4","D5"],"rate":1000000,"bits":12,"cs_active_low":false,
        "frames":[[2748,1],[4095,0]]})",
     regs(2, 0, 12 << 5 | 1 << 13, 0), "spi:clk=0:mosi=1:cs=2:cs_polarity=active-high:wordsize=12",
     "spi=mosi-data", R"(^([0-9A-F]+)$)", 16, {2}},
    {"can", R"({"protocol":"can","inputs":["D0"],"rate":500000,"frames":[
        {"id":291,"data":[0,255,31]},{"id":123456789,"extended":true,"data":[170]}]})",
     regs(3), "can:can_rx=0:nominal_bitrate=500000", "can=data",
     R"(: 0x([0-9a-fA-F]+)$)", 16, {2}},
    {"lin", R"({"protocol":"lin","inputs":["D0"],"rate":19200,"frames":[{"id":16,"data":[1,2,3]},{"id":33,"data":[255]}]})",
     regs(5, 0, 0, 0, 1 << 7), "uart:rx=0:baudrate=19200,lin", "lin=data",
     R"(0x([0-9A-Fa-f]+)$)", 16, {2, 14}, "^(Sync|ID: .*)$"},
};

INSTANTIATE_TEST_SUITE_P(Sim, SigrokDecode, ::testing::ValuesIn(kSigrokCases),
                         [](const ::testing::TestParamInfo<SigrokCase>& i) { return std::string(i.param.name); });
