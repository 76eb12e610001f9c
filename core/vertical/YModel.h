#pragma once
// The vertical settings of one displayed channel, held as setting cells. The models
// store, clamp, persist and publish; every rule that couples settings lives in the
// vertical controller and the vertical hardware synchronisation.
#include "data/sys_param/DataCellIO.h"

#include <cstdint>
#include <string>

class kel_obj;

// The cells a view can observe besides scale, position and activity.
enum class YCell {
    Fine, Offset, Coupling, Bandwidth, CustomBw, CoarseEn, Probe, Invert, Unit, Impedance, ProbeState,
    Label, LabelEn, Colour, Hidden
};

constexpr int PHY_CH_COUNT = 4;
constexpr int kYLabelBytes = 16;

class YModel {
public:
    YModel(const char* name, int id, std::uint32_t colour, bool physical);
    virtual ~YModel();
    YModel(const YModel&) = delete;
    YModel& operator=(const YModel&) = delete;

    int id() const { return id_; }
    const std::string& name() const { return name_; }
    bool is_physical() const { return physical_; }

    virtual bool set_scale(std::int8_t v, bool notify, bool zoom = false);
    virtual bool set_offset(float v, bool notify, bool zoom = false);
    virtual bool set_position(std::int16_t v, bool notify, bool zoom = false);
    virtual bool set_active(bool v, bool notify);
    virtual bool set_fine(std::int16_t v, bool notify, bool zoom = false);
    virtual bool set_wave_valid(bool v);
    virtual bool set_coupling(std::uint8_t v, bool notify);
    virtual bool set_bandwidth(std::uint8_t v, bool notify);
    virtual bool set_custom_bw(std::uint32_t v, bool notify);
    virtual bool set_coarse_en(std::uint8_t v, bool notify);
    virtual bool set_probe(float v, bool notify);
    virtual bool set_invert(bool v, bool notify);
    virtual bool set_unit(std::uint8_t v, bool notify);
    virtual bool set_impedance(std::uint8_t v, bool notify);
    virtual bool set_bias_value(float v, bool notify);
    virtual bool set_probe_state(bool v, bool notify);
    virtual bool set_label(const char* text, int length, bool notify);
    virtual bool set_label_en(bool v, bool notify);
    virtual bool set_colour(std::uint32_t v, bool notify);
    virtual bool set_hidden(bool v, bool notify);

    virtual std::int8_t get_scale(bool zoom = false);
    virtual float get_offset(bool zoom = false);
    virtual std::int16_t get_position(bool zoom = false);
    virtual bool get_active();
    virtual std::int16_t get_fine(bool zoom = false);
    virtual bool get_wave_valid();
    virtual std::uint8_t get_coupling();
    virtual std::uint8_t get_bandwidth();
    virtual std::uint32_t get_custom_bw();
    virtual std::uint8_t get_coarse_en();
    virtual float get_probe();
    virtual bool get_invert();
    virtual std::uint8_t get_unit();
    virtual std::uint8_t get_impedance();
    virtual float get_bias_value();
    virtual bool get_probe_state();
    // Copies the label, always terminated within `size`; its length, or 0 for a null
    // buffer or one of fewer than 16 bytes (17 hold a full label).
    virtual int get_label(char* buf, int size);
    virtual bool get_label_en();
    virtual std::uint32_t get_colour();
    // The colour the channel is shown in: the colour cell where the model has one (math and
    // reference channels), else the fixed colour it was made with (CH1..CH4).
    std::uint32_t get_display_colour();
    virtual bool get_hidden();

    // Observers of the setting cells (UI objects).
    void bind_scale(kel_obj* o, bool zoom = false);
    void unbind_scale(kel_obj* o, bool zoom = false);
    void bind_position(kel_obj* o, bool zoom = false);
    void unbind_position(kel_obj* o, bool zoom = false);
    void bind_active(kel_obj* o);
    void unbind_active(kel_obj* o);
    // The probe unit cell "[%d]Unit" (nothing where the model has none).
    void bind_unit(kel_obj* o);
    void unbind_unit(kel_obj* o);
    // The colour cell "[%d]Color" (nothing where the model has none).
    void bind_colour(kel_obj* o);
    // A model without that cell binds nothing (false).
    bool bind(YCell c, kel_obj* o);
    void unbind(YCell c, kel_obj* o);
    bool has_cell(YCell c) const { return cell_of(c) != nullptr; }

    void* get_link() const { return link_; }
    void set_link(void* p) { link_ = p; }

    // Whether the model's cells were created (a refused construction has none).
    bool has_cells() const { return active_ != nullptr; }

protected:
    DataCellBase* cell_of(YCell c) const;
    std::string cell_name(const char* pattern) const;

    std::int16_t id_;
    std::uint32_t colour_;
    std::string name_;
    bool physical_;
    void* link_ = nullptr;

    // Storage of every cell a model may have; cells a class lacks stay null.
    struct Values {
        bool active = false;
        signed char scale = 7, zscale = 7;
        short fine = 0, zfine = 0;
        float offset = 0, zoffset = 0;
        short position = 0, zposition = 0;
        unsigned char coupling = 0, bandwidth = 0, coarse_en = 0, unit = 0, impedance = 0;
        float probe = 1, bias_value = 0;
        bool invert = false, probe_state = false, label_en = false, hidden = false;
        char label[kYLabelBytes + 1] = {};
        std::uint32_t colour = 0, custom_bw = 50;
    } v_;

    DataCellIO<bool>* active_ = nullptr;
    DataCellIO<signed char>* scale_ = nullptr;
    DataCellIO<signed char>* zscale_ = nullptr;
    DataCellIO<short>* fine_ = nullptr;
    DataCellIO<short>* zfine_ = nullptr;
    DataCellIO<float>* offset_ = nullptr;
    DataCellIO<float>* zoffset_ = nullptr;
    DataCellIO<short>* position_ = nullptr;
    DataCellIO<short>* zposition_ = nullptr;
    DataCellIO<unsigned char>* coupling_ = nullptr;
    DataCellIO<unsigned char>* bandwidth_ = nullptr;
    DataCellIO<unsigned char>* coarse_en_ = nullptr;
    DataCellIO<float>* probe_ = nullptr;
    DataCellIO<bool>* invert_ = nullptr;
    DataCellIO<unsigned char>* unit_ = nullptr;
    DataCellIO<unsigned char>* impedance_ = nullptr;
    DataCellIO<float>* bias_value_ = nullptr;
    DataCellIO<bool>* probe_state_ = nullptr;
    DataCellIO<char>* label_ = nullptr;
    DataCellIO<bool>* label_en_ = nullptr;
    DataCellIO<bool>* hidden_ = nullptr;
    DataCellIO<std::uint32_t>* custom_bw_ = nullptr;
    DataCellIO<std::uint32_t>* colour_cell_ = nullptr;

    void create_label_cells();
    void create_colour_cell();
};
