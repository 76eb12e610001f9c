// The ":STORage" table over the storage settings of kel_storage_control: each row reads and
// writes one 8-bit setting cell as a choice. A cell holding a value its list does not name (a
// waveform source above CH4, as a math-channel save leaves it) is not answered: the parser
// reports -200.
#include "plugins/scpi/scpi_cmd/scpi_cmd_storage.h"

#include "plugins/storage/kel_storage_control.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_record_common.h"
#include "plugins/scpi/scpi_app/scpi_cmd_registry.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_table_rows.h"

#include <cstdint>

using namespace scpi_record_cmd;

namespace {

const scpi_choice_t kStorageType[] = {{"SAVE", 0}, {"LOAD", 1}, {"UPDAte", 2}};
const scpi_choice_t kSaveType[] = {{"IMG", 0}, {"WAVE", 1}, {"SETTing", 2}};
const scpi_choice_t kImageType[] = {{"PNG", 0}, {"BMP", 1}, {"JPG", 2}};
// "&" ends a parameter word, so the last name can be answered but not given: INKS selects
// INKSave.
const scpi_choice_t kImageColour[] = {{"RGB", 0}, {"GRAY", 1}, {"INKSave", 2}, {"INKSave&gray", 3}};
const scpi_choice_t kSwitch[] = {{"OFF", 0}, {"ON", 1}};
const scpi_choice_t kNameSuffix[] = {{"DISAble", 2}, {"TIME", 1}, {"ADD", 0}};
const scpi_choice_t kDataSource[] = {{"SCREen", 0}, {"DDR", 1}};
const scpi_choice_t kWaveSource[] = {{"CHANnel1", 0}, {"CHANnel2", 1}, {"CHANnel3", 2}, {"CHANnel4", 3},
                                     {"CHAN1", 0},    {"CHAN2", 1},    {"CHAN3", 2},    {"CHAN4", 3}};

using Getter = std::uint8_t (kel_storage_control::*)();
using Setter = bool (kel_storage_control::*)(std::uint8_t, bool);

template <Getter get, Setter set>
int storage_row(scpi_context_t* ctx, int op, scpi_value_t* value) {
    kel_storage_control& sc = kel_storage_control::instance();
    if (!count_is(ctx, op == 0 ? 0 : 1))
        return -1;
    if (op == 0) {
        scpi_value_set_enum(value, (sc.*get)());
        return 1;
    }
    int v = 0;
    if (!read_enum(ctx, &v))
        return -1;
    scpi_main_lock lk("scpi_storage");
    if (!lk.owns_lock())
        return -1;
    (sc.*set)(static_cast<std::uint8_t>(v), true);
    return 1;
}

#define ROW(pattern, cell, choices)                                                                          \
    choice_entry(pattern, storage_row<&kel_storage_control::get_##cell, &kel_storage_control::set_##cell>, choices)

const scpi_cmd_entry_t kTable[] = {
    ROW(":STORage:TYPE[?]", sto_type, kStorageType),
    ROW(":STORage:SAVE:TYPE[?]", save_type, kSaveType),
    ROW(":STORage:IMG:TYPE[?]", img_type, kImageType),
    ROW(":STORage:IMG:COLOr[?]", img_color, kImageColour),
    ROW(":STORage:IMG:PAGEheader[?]", page_header, kSwitch),
    ROW(":STORage:IMG:COLOr:invert[?]", color_invert, kSwitch),
    ROW(":STORage:IMG:SUFFix[?]", img_name_suffix, kNameSuffix),
    ROW(":STORage:WAVE:DATAsource[?]", data_source, kDataSource),
    ROW(":STORage:WAVE:SOURce[?]", wave_source, kWaveSource),
    ROW(":STORage:WAVE:SUFFix[?]", wave_name_suffix, kNameSuffix),
    {nullptr, nullptr, nullptr, 0, 0, nullptr, 0, nullptr, 0},
};

#undef ROW

} // namespace

void scpi_cmd_storage_register() {
    static scpi_cmd_group group(":STORage", kTable);
}
