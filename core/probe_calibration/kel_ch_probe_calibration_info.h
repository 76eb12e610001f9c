#pragma once
// The probe calibrations of one analog channel: one entry (gain, offset) per probe serial
// number, kept in "/home/probe_cal/ch_<channel>.txt" on the internal storage as
//   [SN:<serial>]\n [Gain:%f]\n [Offset:%f]\n [End]\n
// per entry. The vertical calibration reads the entry of the probe plugged in.
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

struct probe_calibration_entry {
    std::string serial_number;
    double gain = 1.0;
    double offset = 0.0;
};

class kel_ch_probe_calibration_info {
public:
    static constexpr const char* kDirectory = "/home/probe_cal/";
    // The longest serial number the file's reader takes back.
    static constexpr std::size_t kMaxSerialLength = 99;

    // Loads the channel's file and joins the process list.
    explicit kel_ch_probe_calibration_info(std::uint8_t channel);
    ~kel_ch_probe_calibration_info();
    kel_ch_probe_calibration_info(const kel_ch_probe_calibration_info&) = delete;
    kel_ch_probe_calibration_info& operator=(const kel_ch_probe_calibration_info&) = delete;

    void build_path();
    // Replaces the list with the file's complete entries; a missing file gives an empty list.
    void load_from_file();
    // Writes every entry; false when the file could not be written (the list keeps the change).
    bool save_to_file();
    bool clear_file();

    // Updates the first entry with the serial number, or appends one; then saves. False for a
    // serial number the file cannot hold (a "]", a control character, more than 99 characters).
    bool set_entry(const std::string& serial, double gain, double offset);
    // Drops the first entry with the serial number and appends the new one at the end.
    bool replace_entry(const std::string& serial, double gain, double offset);
    bool remove_entry(const std::string& serial);
    bool clear_all();

    double get_gain(const std::string& serial) const;
    double get_offset(const std::string& serial) const;
    bool find_entry(const std::string& serial, probe_calibration_entry* out) const;
    std::vector<probe_calibration_entry> entries() const;
    std::uint8_t get_channel() const { return channel_; }
    // Host path of the file.
    const std::string& path() const { return path_; }

    static bool serial_storable(const std::string& serial);

private:
    std::string text() const;  // caller holds mtx_

    std::vector<probe_calibration_entry> entries_;
    std::uint8_t channel_;
    std::string path_;
    mutable std::mutex mtx_;
};

// The channel's list, null when none was created.
kel_ch_probe_calibration_info* find_probe_calibration_info(int channel);
// The lists of CH1..CH4, created once.
void create_probe_calibration_infos();
