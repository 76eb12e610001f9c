// libFuzzer entry: arbitrary bytes as a per-cell setting file or as a setup file, read into
// a small set of cells of the common value kinds (the registry stays open and nothing is
// persisted, as before the start-up load). A setup the import refuses must leave every cell as
// it was: the entry aborts when one changed.
#include "data/sys_param/DataCellBase.h"
#include "data/sys_param/cell_factory.h"
#include "fuzz/fuzz_root.h"
#include "data/sys_param/sys_param.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Cells {
    int i = 0;
    unsigned char b = 0;
    bool flag = false;
    long long ll = 0;
    float f = 0;
    double d = 0;
    char label[16] = {};
    unsigned int words[10] = {};
    const char* names[8] = {"fz_int", "fz_byte", "fz_bool", "fz_ll", "fz_float", "fz_double", "fz_label",
                            "fz_words"};
    DataCellBase* cells[8];

    Cells() {
        cells[0] = newDataCellIO<int>(0, names[0], &i, 0, -1000, 1000, nullptr);
        cells[1] = newDataCellIO<unsigned char>(0, names[1], &b, 1, 0, 200, nullptr);
        cells[2] = newDataCellIO<bool>(0, names[2], &flag, false, false, true, nullptr);
        cells[3] = newDataCellIO<long long>(0, names[3], &ll, 0, -(1LL << 40), 1LL << 40, nullptr);
        cells[4] = newDataCellIO<float>(0, names[4], &f, 0.5f, -10.0f, 10.0f, nullptr);
        cells[5] = newDataCellIO<double>(0, names[5], &d, 0.0, -1e9, 1e9, nullptr);
        cells[6] = newDataCellArray<char>(0, names[6], sizeof label, label, nullptr, nullptr);
        cells[7] = newDataCellArray<unsigned int>(0, names[7], sizeof words, words, nullptr, nullptr);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Cells cells;
    if (size < 1)
        return 0;
    const unsigned pick = data[0] % 9;
    if (pick == 8) {
        fuzz::root().put("/fuzz/setup.txt", data + 1, size - 1);
        std::vector<std::string> before;
        for (DataCellBase* c : cells.cells)
            before.emplace_back(static_cast<const char*>(c->data()), c->size());
        if (import_data_file("/fuzz/setup.txt", (data[0] & 0x80) != 0) != 0)
            for (std::size_t k = 0; k < before.size(); ++k)
                if (before[k] != std::string(static_cast<const char*>(cells.cells[k]->data()), cells.cells[k]->size()))
                    std::abort();
        return 0;
    }
    fuzz::root().put(std::string(PARAM_FILE_DIR) + cells.names[pick], data + 1, size - 1);
    cells.cells[pick]->load_param_file(PARAM_FILE_DIR, cells.names[pick], false);
    return 0;
}
