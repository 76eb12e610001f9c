#pragma once
// The pass/fail settings as parameter cells ("[PassFail]..."), created in a fixed order that
// fixes their EEPROM addresses. The model has no logic: each operation reads, writes or binds
// one cell.
#include <cstdint>

class DataCellBase;
class kel_obj;

enum class PfCell : int {
    draw_count,
    onoff,
    operation,
    src,
    templatesrc,
    v_dot,
    h_dot,
    aux_output,
    pulsewidth,
    pulsepolarity,
    output_condition,
    stop_type,
    stop_condition,
    threshold,
    save_path,
    save_name,
    load_name,
    screenshot,
    count
};

class PassFailModel {
public:
    static constexpr unsigned kTextSize = 256;

    explicit PassFailModel(const char* prefix);
    ~PassFailModel();
    PassFailModel(const PassFailModel&) = delete;
    PassFailModel& operator=(const PassFailModel&) = delete;

    DataCellBase* cell(PfCell c) const { return cells_[static_cast<int>(c)]; }

    std::uint8_t get_u8(PfCell c) const;
    bool set_u8(PfCell c, int v, bool notify);
    float get_pulse_width() const;
    bool set_pulse_width(float counts, bool notify);
    std::int32_t get_threshold() const;
    bool set_threshold(std::int32_t v, bool notify);
    const char* get_text(PfCell c) const;
    bool set_text(PfCell c, const char* text, bool notify);
    void bind(PfCell c, kel_obj* o);

private:
    DataCellBase* cells_[static_cast<int>(PfCell::count)] = {};
    std::uint8_t u8_[static_cast<int>(PfCell::count)] = {};
    float pulse_width_ = 312.5f;
    std::int32_t threshold_ = 1;
    char text_[3][kTextSize] = {};
};
