// libFuzzer entry: arbitrary bytes as an arbitrary-wave file, text (.csv) or binary (.bsv) as
// the first byte chooses, loaded into a generator table of a length it also chooses.
#include "runtime_utils/arb_file.h"
#include "fuzz/fuzz_root.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const bool text = data[0] & 1;
    const int count = 1 + data[1] * 16;
    const std::string path = fuzz::root().put(text ? "/fuzz/wave.csv" : "/fuzz/wave.bsv", data + 2, size - 2);
    ArbHead head;
    load_arb_head_file(path.c_str(), &head);
    if (data[0] & 2) {
        std::vector<std::uint16_t> table(static_cast<std::size_t>(count));
        load_arb_file_unsigned(8192, count, table.data(), path.c_str());
    } else {
        std::vector<std::int16_t> table(static_cast<std::size_t>(count));
        LoadArbFile(16384, count, table.data(), path.c_str());
    }
    return 0;
}
