#include "core/vertical/YModel.h"

#include "data/sys_param/cell_factory.h"
#include "data/sys_param/cell_hooks.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

template <typename T, typename V>
bool set_cell(DataCellIO<T>* c, V v, bool notify) {
    return c ? c->set(static_cast<T>(v), notify) : false;
}

template <typename T, typename D>
T get_cell(DataCellIO<T>* c, D fallback) {
    return c ? c->get() : static_cast<T>(fallback);
}

} // namespace

YModel::YModel(const char* name, int id, std::uint32_t colour, bool physical)
    : id_(static_cast<std::int16_t>(id)), colour_(colour), name_(name ? name : ""), physical_(physical) {
    v_.colour = colour;
}

YModel::~YModel() {
    delete active_;
    delete scale_;
    delete zscale_;
    delete fine_;
    delete zfine_;
    delete offset_;
    delete zoffset_;
    delete position_;
    delete zposition_;
    delete coupling_;
    delete bandwidth_;
    delete coarse_en_;
    delete probe_;
    delete invert_;
    delete unit_;
    delete impedance_;
    delete bias_value_;
    delete probe_state_;
    delete label_;
    delete label_en_;
    delete hidden_;
    delete custom_bw_;
    delete colour_cell_;
}

std::string YModel::cell_name(const char* pattern) const {
    char buf[48];
    std::snprintf(buf, sizeof buf, pattern, id_);
    return buf;
}

void YModel::create_label_cells() {
    label_ = newDataCellArray<char>(CELL_STORE_FILE, cell_name("[%d]channel_label").c_str(), sizeof v_.label,
                                    v_.label, nullptr, nullptr);
    label_en_ = newDataCellIO<bool>(CELL_STORE_FILE, cell_name("[%d]channel_label_en").c_str(), &v_.label_en, false,
                                    false, true, clamp_to_limits<bool>);
}

void YModel::create_colour_cell() {
    colour_cell_ = newDataCellIO<std::uint32_t>(CELL_STORE_FILE, cell_name("[%d]Color").c_str(), &v_.colour, colour_,
                                                0u, 0xFFFFFFu, clamp_to_limits<std::uint32_t>);
}

bool YModel::set_scale(std::int8_t v, bool notify, bool zoom) { return set_cell(zoom && zscale_ ? zscale_ : scale_, v, notify); }
bool YModel::set_offset(float v, bool notify, bool zoom) { return set_cell(zoom ? zoffset_ : offset_, v, notify); }
bool YModel::set_position(std::int16_t v, bool notify, bool zoom) {
    return set_cell(zoom && zposition_ ? zposition_ : position_, v, notify);
}
bool YModel::set_active(bool v, bool notify) { return set_cell(active_, v, notify); }
bool YModel::set_fine(std::int16_t v, bool notify, bool zoom) { return set_cell(zoom ? zfine_ : fine_, v, notify); }
bool YModel::set_wave_valid(bool) { return false; }
bool YModel::set_coupling(std::uint8_t v, bool notify) { return set_cell(coupling_, v, notify); }
bool YModel::set_bandwidth(std::uint8_t v, bool notify) { return set_cell(bandwidth_, v, notify); }
bool YModel::set_custom_bw(std::uint32_t v, bool notify) { return set_cell(custom_bw_, v, notify); }
bool YModel::set_coarse_en(std::uint8_t v, bool notify) { return set_cell(coarse_en_, v, notify); }
bool YModel::set_probe(float v, bool notify) { return set_cell(probe_, v, notify); }
bool YModel::set_invert(bool v, bool notify) { return set_cell(invert_, v, notify); }
bool YModel::set_unit(std::uint8_t v, bool notify) { return set_cell(unit_, v, notify); }
bool YModel::set_impedance(std::uint8_t v, bool notify) { return set_cell(impedance_, v, notify); }
bool YModel::set_bias_value(float v, bool notify) { return set_cell(bias_value_, v, notify); }
bool YModel::set_probe_state(bool v, bool notify) { return set_cell(probe_state_, v, notify); }
bool YModel::set_label_en(bool v, bool notify) { return set_cell(label_en_, v, notify); }
bool YModel::set_colour(std::uint32_t v, bool notify) { return set_cell(colour_cell_, v, notify); }
bool YModel::set_hidden(bool v, bool notify) { return set_cell(hidden_, v, notify); }

bool YModel::set_label(const char* text, int length, bool notify) {
    if (!label_)
        return false;
    char buf[kYLabelBytes + 1] = {};
    if (text && length > 0)
        std::memcpy(buf, text, static_cast<std::size_t>(std::min(length, kYLabelBytes)));
    return label_->set(buf, sizeof buf, notify);
}

std::int8_t YModel::get_scale(bool zoom) { return get_cell(zoom && zscale_ ? zscale_ : scale_, 0); }
float YModel::get_offset(bool zoom) { return get_cell(zoom ? zoffset_ : offset_, 0); }
std::int16_t YModel::get_position(bool zoom) { return get_cell(zoom && zposition_ ? zposition_ : position_, 0); }
bool YModel::get_active() { return get_cell(active_, false); }
std::int16_t YModel::get_fine(bool zoom) { return get_cell(zoom ? zfine_ : fine_, 0); }
bool YModel::get_wave_valid() { return false; }
std::uint8_t YModel::get_coupling() { return get_cell(coupling_, 0); }
std::uint8_t YModel::get_bandwidth() { return get_cell(bandwidth_, 0); }
std::uint32_t YModel::get_custom_bw() { return get_cell(custom_bw_, 0); }
std::uint8_t YModel::get_coarse_en() { return get_cell(coarse_en_, 0); }
float YModel::get_probe() { return get_cell(probe_, 0); }
bool YModel::get_invert() { return get_cell(invert_, false); }
std::uint8_t YModel::get_unit() { return get_cell(unit_, 0); }
std::uint8_t YModel::get_impedance() { return get_cell(impedance_, 0); }
float YModel::get_bias_value() { return get_cell(bias_value_, 0); }
bool YModel::get_probe_state() { return get_cell(probe_state_, false); }
bool YModel::get_label_en() { return get_cell(label_en_, false); }
std::uint32_t YModel::get_colour() { return get_cell(colour_cell_, 0); }
std::uint32_t YModel::get_display_colour() { return colour_cell_ ? get_colour() : colour_; }
bool YModel::get_hidden() { return get_cell(hidden_, false); }

int YModel::get_label(char* buf, int size) {
    if (!buf || size < kYLabelBytes || !label_)
        return 0;
    char text[kYLabelBytes + 1] = {};
    if (!label_->get_buffer(text, sizeof text))
        return 0;
    text[kYLabelBytes] = 0;
    const int n = std::min(static_cast<int>(std::strlen(text)), size - 1);
    std::memcpy(buf, text, static_cast<std::size_t>(n));
    buf[n] = 0;
    return n;
}

void YModel::bind_scale(kel_obj* o, bool zoom) {
    if (auto* c = zoom && zscale_ ? zscale_ : scale_)
        c->bind(o);
}
void YModel::unbind_scale(kel_obj* o, bool zoom) {
    if (auto* c = zoom && zscale_ ? zscale_ : scale_)
        c->unbind(o);
}
void YModel::bind_position(kel_obj* o, bool zoom) {
    if (auto* c = zoom && zposition_ ? zposition_ : position_)
        c->bind(o);
}
void YModel::unbind_position(kel_obj* o, bool zoom) {
    if (auto* c = zoom && zposition_ ? zposition_ : position_)
        c->unbind(o);
}
void YModel::bind_active(kel_obj* o) {
    if (active_)
        active_->bind(o);
}
void YModel::unbind_active(kel_obj* o) {
    if (active_)
        active_->unbind(o);
}
void YModel::bind_unit(kel_obj* o) {
    if (unit_)
        unit_->bind(o);
}
void YModel::unbind_unit(kel_obj* o) {
    if (unit_)
        unit_->unbind(o);
}
void YModel::bind_colour(kel_obj* o) {
    if (colour_cell_)
        colour_cell_->bind(o);
}

DataCellBase* YModel::cell_of(YCell c) const {
    switch (c) {
    case YCell::Fine: return fine_;
    case YCell::Offset: return offset_;
    case YCell::Coupling: return coupling_;
    case YCell::Bandwidth: return bandwidth_;
    case YCell::CustomBw: return custom_bw_;
    case YCell::CoarseEn: return coarse_en_;
    case YCell::Probe: return probe_;
    case YCell::Invert: return invert_;
    case YCell::Unit: return unit_;
    case YCell::Impedance: return impedance_;
    case YCell::ProbeState: return probe_state_;
    case YCell::Label: return label_;
    case YCell::LabelEn: return label_en_;
    case YCell::Colour: return colour_cell_;
    case YCell::Hidden: return hidden_;
    }
    return nullptr;
}

bool YModel::bind(YCell c, kel_obj* o) {
    DataCellBase* cell = cell_of(c);
    if (!cell)
        return false;
    cell->bind(o);
    return true;
}

void YModel::unbind(YCell c, kel_obj* o) {
    if (DataCellBase* cell = cell_of(c))
        cell->unbind(o);
}
