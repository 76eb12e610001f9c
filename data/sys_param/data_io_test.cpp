// Developer self-test of the cells: fourteen EEPROM cells of every arithmetic width, an
// import of the developer's parameter file, a change of every cell and an export back.
#include "data/sys_param/cell_factory.h"
#include "data/sys_param/cell_hooks.h"
#include "data/sys_param/sys_param.h"

#include <cstdio>

namespace {

struct IoTestModel {
    char c = 0;
    unsigned char uc = 0;
    short s = 0;
    unsigned short us = 0;
    int i = 0;
    unsigned int ui = 0;
    long l = 0;
    unsigned long ul = 0;
    long long ll = 0;
    unsigned long long ull = 0;
    float f = 0;
    double d = 0;
    unsigned char bytes[10] = {};
    unsigned int words[10] = {};

    DataCellIO<char>* c_cell;
    DataCellIO<unsigned char>* uc_cell;
    DataCellIO<short>* s_cell;
    DataCellIO<unsigned short>* us_cell;
    DataCellIO<int>* i_cell;
    DataCellIO<unsigned int>* ui_cell;
    DataCellIO<long>* l_cell;
    DataCellIO<unsigned long>* ul_cell;
    DataCellIO<long long>* ll_cell;
    DataCellIO<unsigned long long>* ull_cell;
    DataCellIO<float>* f_cell;
    DataCellIO<double>* d_cell;
    DataCellIO<unsigned char>* bytes_cell;
    DataCellIO<unsigned int>* words_cell;

    IoTestModel() {
        const int E = CELL_STORE_EEPROM;
        c_cell = newDataCellIO<char>(E, "char_val", &c, 10, 10, 100, clamp_to_limits<char>);
        uc_cell = newDataCellIO<unsigned char>(E, "uchar_val", &uc, 1, 0, 200,
                                               clamp_to_limits<unsigned char>);
        s_cell = newDataCellIO<short>(E, "short_val", &s, -1, -1000, 1000, clamp_to_limits<short>);
        us_cell = newDataCellIO<unsigned short>(E, "ushort_val", &us, 1, 0, 1000,
                                                clamp_to_limits<unsigned short>);
        i_cell = newDataCellIO<int>(E, "int_val", &i, -1, -100000, 100000, clamp_to_limits<int>);
        ui_cell = newDataCellIO<unsigned int>(E, "uint_val", &ui, 1, 0, 100000,
                                              clamp_to_limits<unsigned int>);
        l_cell = newDataCellIO<long>(E, "long_val", &l, -1, -100, 100, clamp_to_limits<long>);
        ul_cell = newDataCellIO<unsigned long>(E, "ulong_val", &ul, 1, 0, 100,
                                               clamp_to_limits<unsigned long>);
        ll_cell = newDataCellIO<long long>(E, "long_long_val", &ll, -1, -1e6, 1e6,
                                           clamp_to_limits<long long>);
        ull_cell = newDataCellIO<unsigned long long>(E, "ulong_long_val", &ull, 1, 0, 100,
                                                     clamp_to_limits<unsigned long long>);
        f_cell = newDataCellIO<float>(E, "float_val", &f, 0.5f, -10.0f, 10.0f,
                                      clamp_to_limits<float>);
        d_cell = newDataCellIO<double>(E, "double_val", &d, 0.25, -10.0, 10.0,
                                       clamp_to_limits<double>);
        bytes_cell = newDataCellArray<unsigned char>(E, "uchar_array", sizeof bytes, bytes,
                                                     nullptr, nullptr);
        words_cell = newDataCellArray<unsigned int>(E, "uint_array", sizeof words, words,
                                                    nullptr, nullptr);
    }

    void change_all() {
        c_cell->set(static_cast<char>(c + 1), true);
        uc_cell->set(static_cast<unsigned char>(uc + 1), true);
        s_cell->set(static_cast<short>(s + 1), true);
        us_cell->set(static_cast<unsigned short>(us + 1), true);
        i_cell->set(i + 1, true);
        ui_cell->set(ui + 1, true);
        l_cell->set(l + 1, true);
        ul_cell->set(ul + 1, true);
        ll_cell->set(ll + 1, true);
        ull_cell->set(ull + 1, true);
        f_cell->set(f + 0.5f, true);
        d_cell->set(d + 0.25, true);
        unsigned char b[sizeof bytes];
        for (unsigned k = 0; k < sizeof bytes; ++k)
            b[k] = static_cast<unsigned char>(bytes[k] + 1);
        bytes_cell->set(b, sizeof b, true);
        unsigned int w[10];
        for (unsigned k = 0; k < 10; ++k)
            w[k] = words[k] + 1;
        words_cell->set(w, sizeof w, true);
    }
};

} // namespace

void data_io_test() {
    constexpr const char* dir = "/run/media/mmcblk0p7/oscillograph";
    constexpr const char* file = "/run/media/mmcblk0p7/oscillograph/param.txt";
    // The test cells live as long as the process, like every registered cell.
    static IoTestModel* model = new IoTestModel();
    std::printf("DataCellBase::param.size() = %lu\r\n",
                static_cast<unsigned long>(DataCellBase::param.size()));
    import_data_file(file, false);
    std::printf("DataCellBase::param.size() = %lu\r\n",
                static_cast<unsigned long>(DataCellBase::param.size()));
    model->change_all();
    export_data_file(dir, "param.txt");
    std::printf("DataCellBase::param.size() = %lu\r\n",
                static_cast<unsigned long>(DataCellBase::param.size()));
}
