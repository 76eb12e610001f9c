// libFuzzer entry: arbitrary bytes as an INI file, then the lookups the reverse-tunnel
// configuration makes and a few more, with every value read to its end.
#include "fuzz/fuzz_root.h"
#include "runtime_utils/ini_file.h"

#include <cstring>

namespace {

volatile std::size_t g_sink;

void touch(const char* value) {
    if (value)
        g_sink = g_sink + std::strlen(value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::root().put("/fuzz.ini", data, size);
    osc::IniData* ini = osc::ini_open(path.c_str());
    if (!ini)
        return 0;
    static const char* const kSections[] = {nullptr, "", "common", "COMMON", "[", "a"};
    static const char* const kKeys[] = {"server_addr", "remote_port", "server_port", "a", "#", "", "=",
                                        "token"};
    for (const char* section : kSections)
        for (const char* key : kKeys)
            touch(osc::ini_find(ini, section, key));
    for (int n = -1; n < 4; ++n)
        touch(osc::ini_find_nth(ini, n, "remote_port"));
    int port = 0;
    osc::ini_scan(ini, "common", "server_port", "%d", &port);
    const char* text = nullptr;
    if (osc::ini_scan(ini, nullptr, "server_addr", nullptr, &text))
        touch(text);
    osc::ini_close(ini);
    return 0;
}
