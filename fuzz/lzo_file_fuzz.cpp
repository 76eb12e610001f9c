// libFuzzer entry: arbitrary bytes as an LZO-packed file and as a checked file. The first
// byte chooses the form; in one form the header's length and MD5 are made to match, so the
// unpacking itself sees arbitrary streams rather than stopping at the digest check.
#include "fuzz/fuzz_root.h"
#include "runtime_utils/lzo_file.h"
#include "runtime_utils/md5.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void put_u64(std::uint8_t* p, std::uint64_t v) {
    for (int i = 0; i < 8; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const std::uint8_t mode = data[0];
    std::vector<std::uint8_t> file(data + 1, data + size);
    if ((mode & 3) == 1 && file.size() >= kLzoHeaderSize) {
        // A sound header over arbitrary packed bytes; the declared unpacked length is kept
        // small so one run stays quick.
        put_u64(file.data(), file.size());
        std::uint64_t real = 0;
        for (int i = 0; i < 8; ++i)
            real |= static_cast<std::uint64_t>(file[24 + i]) << (8 * i);
        put_u64(file.data() + 24, real % (1u << 16));
        osc::md5_digest(file.data() + 24, file.size() - 24, file.data() + 8);
    }
    fuzz::root().put("/fuzz/packed.lzo", file.data(), file.size());
    if ((mode & 3) == 2) {
        std::vector<std::uint8_t> buffer(file.size() > 16 ? file.size() - 16 : 1);
        read_checked_file("/fuzz/", "packed.lzo", buffer.data(), static_cast<unsigned>(buffer.size()));
        return 0;
    }
    if (mode & 4) {
        // Into the caller's buffer, whatever the header declares.
        std::vector<std::uint8_t> out(1 + mode * 64);
        std::uint8_t* p = out.data();
        read_lzo_file("/fuzz/", "packed.lzo", &p, out.size());
    } else {
        std::uint8_t* p = nullptr;
        read_lzo_file("/fuzz/", "packed.lzo", &p, 0);
        std::free(p);
    }
    return 0;
}
