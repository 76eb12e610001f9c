// Replays files through a fuzz entry: each argument is a file, or a folder whose files are fed in
// name order, one call of LLVMFuzzerTestOneInput per file. This is what ctest runs: the entry
// over its seed corpus and the inputs that once found a fault, built with the project's own
// compiler and libraries (under the sanitizers in a sanitizer build). The libFuzzer builds that
// search for new inputs are built on request (the `fuzzers` target).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
// Entries that set up shared state once define it; the others leave it out.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

std::vector<std::string> inputs_of(const std::string& arg) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(arg, ec))
        return {arg};
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(arg, ec))
        if (e.is_regular_file(ec))
            files.push_back(e.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE|FOLDER...\n", argv[0]);
        return 2;
    }
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    int fed = 0;
    for (int i = 1; i < argc; ++i) {
        const std::vector<std::string> files = inputs_of(argv[i]);
        if (files.empty()) {
            std::fprintf(stderr, "%s: no input files\n", argv[i]);
            return 2;
        }
        for (const std::string& path : files) {
            std::ifstream f(path, std::ios::binary);
            if (!f) {
                std::fprintf(stderr, "%s: cannot read\n", path.c_str());
                return 2;
            }
            const std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
            std::fprintf(stderr, "%s (%zu bytes)\n", path.c_str(), bytes.size());
            // An empty input still points somewhere, as with libFuzzer.
            static const std::uint8_t kNone = 0;
            LLVMFuzzerTestOneInput(bytes.empty() ? &kNone : reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                   bytes.size());
            ++fed;
        }
    }
    std::fprintf(stderr, "%d inputs replayed\n", fed);
    return 0;
}
