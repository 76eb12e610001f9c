#include "ui/10_3_inch/trigger/kel_trigger_can_xl.h"

#include <algorithm>
#include <cstring>

#include "usr_lib/Assistant.h"
#include "core/trigger/TriggerControl.h"
#include "ui/10_3_inch/trigger/kel_buad_mul.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn_title.h"
#include "widgets/kel_hex_box_title.h"
#include "widgets/kel_knob_box_num.h"
#include "widgets/kel_knob_box_unit.h"
#include "widgets/kel_one_check_box.h"
#include "widgets/kel_switch.h"
#include "ui/10_3_inch/trigger/kel_trigger_level.h"
#include "ui/10_3_inch/trigger/kel_trigger_source.h"
#include "toolkit/lvgl.h"
#include "ui/10_3_inch/trigger/trigger_bus_fields.h"

namespace {
constexpr uint32_t kXlRates[] = {250000,  500000,  800000,  1000000,  1500000, 2000000,
                                 4000000, 5000000, 6000000, 8000000, 10000000, 20000000};
constexpr int kCustom[] = {23, 10, 12};
constexpr uint32_t kRateMax = 10000000;
constexpr int kDataBytes = 16, kIdBytes = 4;
constexpr int kPatternSpan = 2048; // offset plus compared bytes stay within the data field

const uint32_t* rates_of(int kind) { return kind == 0 ? kCanRates : kXlRates; }
} // namespace

kel_trigger_conf_base* make_trigger_can_xl(kel_obj* parent) { return new kel_trigger_can_xl(parent); }

kel_trigger_can_xl::kel_trigger_can_xl(kel_obj* parent) : kel_trigger_conf_base(parent, "TRIGGER_CAN_XL") {
    trg_ctrl = get_trigger_controller();
    if (!obj || !trg_ctrl)
        return;
    TriggerControl* t = trg_ctrl;
    const int16_t col1 = (int16_t)(get_width() / 3 + 10), col2 = (int16_t)(2 * get_width() / 3 + 10);
    source = new kel_trigger_source(this, item_caption(0), true, false, 160, 0);
    source->set_pos(10, 10);
    level = new kel_trigger_level(this, item_caption(1), 0, 0);
    level->set_edit_width(160);
    level->set_pos(col1, 10);
    std::vector<const char*> o = item_options(2);
    signal_type = new kel_one_check_box(this, item_caption(2), (int)o.size(), o.data(), 0, 0);
    signal_type->set_pos(col2, 10);

    bit_rate = make_rate_list(this, 3, kCustom[0], 10000, kRateMax, 10000, 160);
    bit_rate->set_pos(10, below(source));
    fd_bit_rate = make_rate_list(this, 4, kCustom[1], 1000, kRateMax, 1000, 160);
    fd_bit_rate->set_pos(col1, below(level));
    xl_bit_rate = make_rate_list(this, 5, kCustom[2], 1000, kRateMax, 1000, 160);
    xl_bit_rate->set_pos(col2, below(signal_type));
    // A preset the rate cell cannot hold is not offered.
    for (int i = 0; i < kCustom[2] && i < xl_bit_rate->get_count(); i++)
        if (kXlRates[i] > kRateMax)
            xl_bit_rate->set_list_disabled(i, true);

    sample = make_sample_point(this, 6);
    sample->set_pos(10, below(bit_rate));
    o = item_options(7);
    method = new kel_drop_btn_title(this, item_caption(7), (int)o.size(), o.data(), 0, 160, 0);
    method->set_pos(col1, below(fd_bit_rate));

    o = item_options(8);
    frame_type = new kel_drop_btn_title(this, item_caption(8), (int)o.size(), o.data(), 0, 160, 0);
    o = item_options(9);
    id_format = new kel_drop_btn_title(this, item_caption(9), (int)o.size(), o.data(), 0, 160, 0);
    id = new kel_hex_box_title(this, item_caption(10), 29, 1, 160, 0);
    keyboard_limits bl = integer_limits(item_caption(11), 1, 16, 1);
    byte_count = new kel_knob_box_num(this, item_caption(11), &bl, 0, true);
    data = new kel_hex_box_title(this, item_caption(12), 8, 16, 320, 0);
    sdt = new kel_hex_box_title(this, item_caption(13), 8, 1, 160, 0);
    vcid = new kel_hex_box_title(this, item_caption(14), 8, 1, 160, 0);
    af = new kel_hex_box_title(this, item_caption(15), 16, 2, 160, 0);
    offset = new kel_switch(this, item_caption(16), 0);
    keyboard_limits ol = integer_limits(item_caption(17), 0, kPatternSpan - 1, 0);
    byte_offset = new kel_knob_box_num(this, item_caption(17), &ol, 0, true);
    build_lists();

    t->bind_can_xl_signal_type(signal_type);
    t->bind_can_xl_std_bit_rate(bit_rate);
    t->bind_can_xl_fd_bit_rate(fd_bit_rate);
    t->bind_can_xl_bit_rate(xl_bit_rate);
    t->bind_can_xl_sample_pos(sample);
    t->bind_can_xl_trigger_methods(method);
    t->bind_can_xl_frame_type(frame_type);
    t->bind_can_xl_frame_format(id_format);
    t->bind_can_xl_id(id);
    t->bind_can_xl_bytes_num(byte_count);
    t->bind_can_xl_data(data);
    t->bind_can_xl_sdt(sdt);
    t->bind_can_xl_vcid(vcid);
    t->bind_can_xl_af(af);
    t->bind_can_xl_offset(offset);
    t->bind_can_xl_byte_offset(byte_offset);

    const auto vc = LV_EVENT_VALUE_CHANGED;
    const auto kb = get_event_keyboard();
    signal_type->add_event(vc, this, &kel_trigger_can_xl::cb_signal_type);
    sample->add_event(vc, this, &kel_trigger_can_xl::cb_sample);
    sample->add_event(kb, this, &kel_trigger_can_xl::cb_sample);
    byte_offset->add_event(vc, this, &kel_trigger_can_xl::cb_byte_offset);
    byte_offset->add_event(kb, this, &kel_trigger_can_xl::cb_byte_offset);
    method->add_event(vc, this, &kel_trigger_can_xl::cb_method);
    frame_type->add_event(vc, this, &kel_trigger_can_xl::cb_frame_type);
    id_format->add_event(vc, this, &kel_trigger_can_xl::cb_id_format);
    id->add_event(vc, this, &kel_trigger_can_xl::cb_id);
    af->add_event(vc, this, &kel_trigger_can_xl::cb_af);
    sdt->add_event(vc, this, &kel_trigger_can_xl::cb_sdt);
    vcid->add_event(vc, this, &kel_trigger_can_xl::cb_vcid);
    data->add_event(vc, this, &kel_trigger_can_xl::cb_data);
    byte_count->add_event(vc, this, &kel_trigger_can_xl::cb_byte_count);
    byte_count->add_event(kb, this, &kel_trigger_can_xl::cb_byte_count);
    offset->add_event(vc, this, &kel_trigger_can_xl::cb_offset);
    for (kel_buad_mul* r : {bit_rate, fd_bit_rate, xl_bit_rate}) {
        r->add_event(vc, this, &kel_trigger_can_xl::cb_rate);
        r->add_event(kb, this, &kel_trigger_can_xl::cb_rate_key);
    }
    for (kel_obj* c : {static_cast<kel_obj*>(signal_type), static_cast<kel_obj*>(bit_rate),
                       static_cast<kel_obj*>(fd_bit_rate), static_cast<kel_obj*>(xl_bit_rate),
                       static_cast<kel_obj*>(sample), static_cast<kel_obj*>(method)})
        c->add_event(get_event_update(), this, &kel_trigger_can_xl::cb_refresh);
    for (kel_obj* c : lists[kAllQualifiers])
        c->add_event(get_event_update(), this, &kel_trigger_can_xl::cb_refresh);
    update_all();
}

void kel_trigger_can_xl::build_lists() {
    kel_obj* const ft = frame_type;
    kel_obj* const fmt = id_format;
    kel_obj* const i = id;
    kel_obj* const n = byte_count;
    kel_obj* const d = data;
    kel_obj* const off = offset;
    kel_obj* const bo = byte_offset;
    lists[1] = {ft, fmt};
    lists[2] = {ft, fmt, i};
    lists[3] = {n, d, off, bo};
    lists[4] = {ft, fmt, i, n, d, off, bo};
    lists[5] = {sdt};
    lists[6] = {vcid};
    lists[7] = {af};
    lists[kAllQualifiers] = {ft, fmt, i, n, d, sdt, vcid, af, off, bo};
}

void kel_trigger_can_xl::update_layout() {
    if (!trg_ctrl || !method)
        return;
    for (kel_obj* c : lists[kAllQualifiers])
        c->set_hidden(true);
    lv_obj_update_layout(method->obj);
    const int c = get_width() / 3;
    const int p = method->get_height() + 20;
    const int s = (method->get_x() / c + 1) % 3;
    const int y0 = s != 0 ? method->get_y() : method->get_y() + p;
    const int m = trg_ctrl->get_can_xl_trigger_methods();
    if (m < 0 || m >= kMethods)
        return;
    const bool no_format = trg_ctrl->get_can_xl_frame_type() > 2;
    const bool no_offset = trg_ctrl->get_can_xl_offset() == 0;
    int k = 0;
    for (kel_obj* o : lists[m]) {
        if ((o == id_format && no_format) || (o == byte_offset && no_offset))
            continue;
        int q = s + k;
        if (o == data && q % 3 != 0)
            q += 3 - q % 3; // the wide field starts its own row
        o->set_pos((int16_t)(c * (q % 3) + 10), (int16_t)(y0 + p * (q / 3)));
        o->set_hidden(false);
        o->move_foreground();
        k = o == data ? q + 3 - s : k + 1; // and takes the whole of it
    }
}

void kel_trigger_can_xl::write_rate(kel_buad_mul* list, int kind, int custom,
                                    const std::function<void(uint32_t, bool)>& set) {
    const int i = list->get_selected();
    if (i >= 0 && i < custom)
        set(rates_of(kind)[i], true);
    else
        set((uint32_t)list->get_custom_value(), true);
}

void kel_trigger_can_xl::update_rate(kel_buad_mul* list, int kind, int custom, const std::function<uint32_t()>& get) {
    show_rate(list, rates_of(kind), custom, get());
}

void kel_trigger_can_xl::cb_rate(kas_event_t* e) {
    lv_obj_t* target = lv_event_get_current_target(e);
    TriggerControl* t = trg_ctrl;
    if (target == bit_rate->obj)
        write_rate(bit_rate, 0, kCustom[0], [t](uint32_t v, bool n) { t->set_can_xl_std_bit_rate(v, n); });
    else if (target == fd_bit_rate->obj)
        write_rate(fd_bit_rate, 1, kCustom[1], [t](uint32_t v, bool n) { t->set_can_xl_fd_bit_rate(v, n); });
    else if (target == xl_bit_rate->obj)
        write_rate(xl_bit_rate, 2, kCustom[2], [t](uint32_t v, bool n) { t->set_can_xl_bit_rate(v, n); });
}

void kel_trigger_can_xl::cb_rate_key(kas_event_t* e) {
    // A typed rate is kept quietly: the list shows it as custom until its next refresh.
    lv_obj_t* target = lv_event_get_current_target(e);
    if (target == bit_rate->obj)
        trg_ctrl->set_can_xl_std_bit_rate((uint32_t)bit_rate->get_custom_value(), false);
    else if (target == fd_bit_rate->obj)
        trg_ctrl->set_can_xl_fd_bit_rate((uint32_t)fd_bit_rate->get_custom_value(), false);
    else if (target == xl_bit_rate->obj)
        trg_ctrl->set_can_xl_bit_rate((uint32_t)xl_bit_rate->get_custom_value(), false);
}

void kel_trigger_can_xl::write_data_from_field() {
    const int n = std::clamp(byte_count->get_value(), 1, kDataBytes);
    uint8_t v[kDataBytes] = {}, m[kDataBytes];
    std::memset(m, 0xFF, sizeof m); // bytes past the count are don't care
    read_pattern(data, v, m, n);
    trg_ctrl->set_can_xl_data_mask(m, kDataBytes, false);
    trg_ctrl->set_can_xl_data(v, kDataBytes, true);
}

void kel_trigger_can_xl::update_byte_count() {
    if (!trg_ctrl)
        return;
    const int n = trg_ctrl->get_can_xl_bytes_num();
    byte_count->set_value(n);
    data->set_groups((uint8_t)n);
    write_data_from_field();
    limit_byte_offset(n);
}

void kel_trigger_can_xl::limit_byte_offset(int n) {
    const int max = kPatternSpan - n;
    byte_offset->set_range(integer_limits(item_caption(17), 0, max, 0));
    if (byte_offset->get_value() > max)
        byte_offset->set_value(max); // shown only: the stored offset stays as it is
}

void kel_trigger_can_xl::set_id_width(int format) { id->set_bits(format == 1 ? 29 : 11); }

void kel_trigger_can_xl::show_patterns() {
    auto show = [](kel_hex_box_title* f, const auto& v, const auto& m) { f->set_data(v.data(), m.data()); };
    show(id, trg_ctrl->get_can_xl_id(), trg_ctrl->get_can_xl_id_mask());
    show(sdt, trg_ctrl->get_can_xl_sdt(), trg_ctrl->get_can_xl_sdt_mask());
    show(vcid, trg_ctrl->get_can_xl_vcid(), trg_ctrl->get_can_xl_vcid_mask());
    show(af, trg_ctrl->get_can_xl_af(), trg_ctrl->get_can_xl_af_mask());
}

void kel_trigger_can_xl::update_all() {
    if (!trg_ctrl || !method)
        return;
    TriggerControl* t = trg_ctrl;
    signal_type->set_selected(t->get_can_xl_signal_type());
    update_rate(bit_rate, 0, kCustom[0], [t] { return t->get_can_xl_std_bit_rate(); });
    update_rate(fd_bit_rate, 1, kCustom[1], [t] { return t->get_can_xl_fd_bit_rate(); });
    update_rate(xl_bit_rate, 2, kCustom[2], [t] { return t->get_can_xl_bit_rate(); });
    sample->set_value(t->get_can_xl_sample_pos());
    method->set_selected(t->get_can_xl_trigger_methods());
    frame_type->set_selected(t->get_can_xl_frame_type());
    id_format->set_selected(t->get_can_xl_frame_format());
    set_id_width(t->get_can_xl_frame_format());
    byte_offset->set_value(t->get_can_xl_byte_offset());
    const auto dv = t->get_can_xl_data(), dm = t->get_can_xl_data_mask();
    data->set_data(dv.data(), dm.data());
    update_byte_count();
    show_patterns();
    offset->set_checked(t->get_can_xl_offset() != 0);
    update_layout();
}

void kel_trigger_can_xl::cb_refresh(kas_event_t* e) {
    if (!trg_ctrl || !e)
        return;
    TriggerControl* t = trg_ctrl;
    lv_obj_t* target = lv_event_get_current_target(e);
    if (target == signal_type->obj) {
        signal_type->set_selected(t->get_can_xl_signal_type());
    } else if (target == bit_rate->obj) {
        update_rate(bit_rate, 0, kCustom[0], [t] { return t->get_can_xl_std_bit_rate(); });
    } else if (target == fd_bit_rate->obj) {
        update_rate(fd_bit_rate, 1, kCustom[1], [t] { return t->get_can_xl_fd_bit_rate(); });
    } else if (target == xl_bit_rate->obj) {
        update_rate(xl_bit_rate, 2, kCustom[2], [t] { return t->get_can_xl_bit_rate(); });
    } else if (target == sample->obj) {
        sample->set_value(t->get_can_xl_sample_pos());
    } else if (target == method->obj) {
        method->set_selected(t->get_can_xl_trigger_methods());
        update_layout();
    } else if (target == frame_type->obj) {
        frame_type->set_selected(t->get_can_xl_frame_type());
        update_layout();
    } else if (target == id_format->obj) {
        id_format->set_selected(t->get_can_xl_frame_format());
        set_id_width(t->get_can_xl_frame_format());
    } else if (target == byte_count->obj) {
        update_byte_count();
    } else if (target == byte_offset->obj) {
        byte_offset->set_value(t->get_can_xl_byte_offset());
    } else if (target == data->obj) {
        const auto v = t->get_can_xl_data(), m = t->get_can_xl_data_mask();
        data->set_data(v.data(), m.data());
    } else if (target == offset->obj) {
        offset->set_checked(t->get_can_xl_offset() != 0);
        update_layout();
    } else {
        show_patterns();
    }
}

void kel_trigger_can_xl::cb_signal_type(kas_event_t*) {
    if (signal_type->get_selected() >= 0)
        trg_ctrl->set_can_xl_signal_type((uint8_t)signal_type->get_selected(), false);
}

void kel_trigger_can_xl::cb_sample(kas_event_t*) { trg_ctrl->set_can_xl_sample_pos((uint8_t)sample->get_value(), true); }

void kel_trigger_can_xl::cb_byte_offset(kas_event_t*) {
    trg_ctrl->set_can_xl_byte_offset((uint16_t)byte_offset->get_value(), true);
}

void kel_trigger_can_xl::cb_method(kas_event_t*) {
    if (method->get_selected() >= 0)
        trg_ctrl->set_can_xl_trigger_methods((uint8_t)method->get_selected(), false);
    update_layout();
}

void kel_trigger_can_xl::cb_frame_type(kas_event_t*) {
    const int f = frame_type->get_selected();
    if (f < 0)
        return;
    trg_ctrl->set_can_xl_frame_type((uint8_t)f, false);
    if (f > 2) { // XL data, error and overload frames carry a standard ID
        id_format->set_selected(0);
        trg_ctrl->set_can_xl_frame_format(0, false);
        set_id_width(0);
    }
    update_layout();
}

void kel_trigger_can_xl::cb_id_format(kas_event_t*) {
    const int f = id_format->get_selected();
    if (f < 0)
        return;
    set_id_width(f);
    trg_ctrl->set_can_xl_frame_format((uint8_t)f, false);
}

namespace {
// Mask preset to all don't care, so bytes the field does not hold stay don't care.
template <int N, typename SetMask, typename SetValue>
void write_field(kel_hex_box_title* f, SetMask set_mask, SetValue set_value) {
    uint8_t v[N] = {}, m[N];
    std::memset(m, 0xFF, sizeof m);
    f->get_mask(m, N);
    f->get_data(v, N);
    set_mask(m, N);
    set_value(v, N);
}
} // namespace

void kel_trigger_can_xl::cb_id(kas_event_t*) {
    TriggerControl* t = trg_ctrl;
    write_field<kIdBytes>(
        id, [t](const uint8_t* m, int n) { t->set_can_xl_id_mask(m, n, false); },
        [t](const uint8_t* v, int n) { t->set_can_xl_id(v, n, true); });
}

void kel_trigger_can_xl::cb_af(kas_event_t*) {
    TriggerControl* t = trg_ctrl;
    write_field<kIdBytes>(
        af, [t](const uint8_t* m, int n) { t->set_can_xl_af_mask(m, n, false); },
        [t](const uint8_t* v, int n) { t->set_can_xl_af(v, n, true); });
}

void kel_trigger_can_xl::cb_sdt(kas_event_t*) {
    TriggerControl* t = trg_ctrl;
    write_field<1>(
        sdt, [t](const uint8_t* m, int n) { t->set_can_xl_sdt_mask(m, n, false); },
        [t](const uint8_t* v, int n) { t->set_can_xl_sdt(v, n, true); });
}

void kel_trigger_can_xl::cb_vcid(kas_event_t*) {
    TriggerControl* t = trg_ctrl;
    write_field<1>(
        vcid, [t](const uint8_t* m, int n) { t->set_can_xl_vcid_mask(m, n, false); },
        [t](const uint8_t* v, int n) { t->set_can_xl_vcid(v, n, true); });
}

void kel_trigger_can_xl::cb_data(kas_event_t*) { write_data_from_field(); }

void kel_trigger_can_xl::cb_byte_count(kas_event_t*) {
    const int n = std::clamp(byte_count->get_value(), 1, kDataBytes);
    data->set_groups((uint8_t)n);
    write_data_from_field();
    limit_byte_offset(n);
    trg_ctrl->set_can_xl_bytes_num((uint8_t)n, false);
}

void kel_trigger_can_xl::cb_offset(kas_event_t*) {
    trg_ctrl->set_can_xl_offset(offset->is_checked() ? 1 : 0, false);
    update_layout();
}
