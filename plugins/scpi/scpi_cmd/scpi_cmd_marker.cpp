// The ":MARKer" table over the marks. Every change and every read of the mark list runs under
// "mtxMainThread", like the acquisition thread that plays and draws the marks.
#include "plugins/scpi/scpi_cmd/scpi_cmd_marker.h"

#include "plugins/navigation/MarkControl.h"
#include "plugins/navigation/mark_system.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_record_common.h"
#include "plugins/scpi/scpi_app/scpi_cmd_registry.h"
#include "plugins/scpi/parser/scpi_dispatch.h"
#include "plugins/scpi/scpi_app/scpi_port.h"
#include "plugins/scpi/parser/scpi_units.h"

#include <cstdio>
#include <cstring>

using namespace scpi_record_cmd;

namespace {

const scpi_choice_t kSwitch[] = {{"0", 0}, {"1", 1}, {"OFF", 0}, {"ON", 1}};
constexpr const char kTitle[] = "MARKER,\nIndex,Time,\n";

MarkControl& mc() { return MarkControl::instance(); }

int scpi_marker_enable(scpi_context_t* ctx, int op, scpi_value_t* value) {
    if (!count_is(ctx, op == 0 ? 0 : 1))
        return -1;
    if (op == 0) {
        scpi_value_set_enum(value, mc().get_mark_list_switch());
        return 1;
    }
    int v = 0;
    if (!read_enum(ctx, &v))
        return -1;
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    if (v != mc().get_mark_list_switch())
        mc().set_mark_list_switch(static_cast<std::uint8_t>(v), true);
    return 1;
}

int scpi_marker_index(scpi_context_t* ctx, int op, scpi_value_t* value) {
    if (!count_is(ctx, op == 0 ? 0 : 1))
        return -1;
    if (op == 0) {
        scpi_value_set_int(value, mc().get_mark_index(), 0);
        return 1;
    }
    int v = 0;
    if (!read_int(ctx, &v))
        return -1;
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    MarkSystem* s = MarkSystem::instance();
    const int count = s ? static_cast<int>(s->size()) : 0;
    mc().set_mark_index(v > count ? count : v < 0 ? 0 : v, true);
    return 1;
}

// The list operations: under the lock, in the set and the query form alike.
template <void (MarkSystem::*Op)()>
int list_op(scpi_context_t* ctx, int op, scpi_value_t* value) {
    scpi_main_lock lk("scpi_marker");
    if (!lk.owns_lock())
        return -1;
    (void)ctx;
    if (MarkSystem* s = MarkSystem::instance())
        (s->*Op)();
    // The query forms (FIRSt?, LAST?) move and answer the mark number moved to (0: no mark), so
    // that a client waiting for a reply gets one.
    if (op == 0)
        scpi_value_set_int(value, mc().get_mark_index(), 0);
    return 1;
}

int scpi_marker_data(scpi_context_t* ctx, int op, scpi_value_t*) {
    if (op != 0 || !count_is(ctx, 0))
        return -1;
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    MarkSystem* s = MarkSystem::instance();
    const std::string payload = scpi_marker_payload(s ? s->get_times() : std::vector<double>{});
    char* out = scpi_block_begin(ctx, payload.size());
    if (!out)
        return -1;
    std::memcpy(out, payload.data(), payload.size());
    return scpi_block_end(ctx, payload.size(), true);
}

template <std::size_t N>
constexpr scpi_cmd_entry_t choice(const char* p, scpi_handler_t h, const scpi_choice_t (&c)[N]) {
    return {p, scpi_dispatch, h, SCPI_FLAG_CHOICE, static_cast<std::uint32_t>(N), c, 0, nullptr, 0};
}
constexpr scpi_cmd_entry_t plain(const char* p, scpi_handler_t h, std::uint32_t flags = 0) {
    return {p, scpi_dispatch, h, flags, 0, nullptr, 0, nullptr, 0};
}

const scpi_cmd_entry_t kTable[] = {
    choice(":MARKer:ENABle[?]", scpi_marker_enable, kSwitch),
    scpi_measuring(SCPI_QTY_COUNT, plain(":MARKer:INDex[?]", scpi_marker_index, SCPI_FLAG_VALUE)),
    plain(":MARKer:APPLy", list_op<&MarkSystem::add>),
    plain(":MARKer:CLEar", list_op<&MarkSystem::erase_at_position>),
    plain(":MARKer:ALLClear", list_op<&MarkSystem::clear>),
    plain(":MARKer:FIRSt[?]", list_op<&MarkSystem::goto_first>),
    plain(":MARKer:LAST[?]", list_op<&MarkSystem::goto_last>),
    plain(":MARKer:NEXT", list_op<&MarkSystem::goto_next>),
    plain(":MARKer:BACK", list_op<&MarkSystem::goto_prev>),
    plain(":MARKer:DATA?", scpi_marker_data),
    {nullptr, nullptr, nullptr, 0, 0, nullptr, 0, nullptr, 0},
};

} // namespace

std::string scpi_marker_payload(const std::vector<double>& times_ps) {
    std::string out(kTitle);
    char row[64];
    for (std::size_t i = 0; i < times_ps.size(); ++i) {
        const int n = std::snprintf(row, sizeof row, "%zu,%e,\n", i + 1, times_ps[i] / 1e12);
        out.append(row, static_cast<std::size_t>(n));
    }
    return out;
}

void scpi_cmd_marker_register() {
    static scpi_cmd_group group(":MARKer", kTable);
}
