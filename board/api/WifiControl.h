#pragma once
// The cells that link the Wi-Fi list rows of the settings pages with the connect job: the
// work status of the open row, the selected network's name and the typed password. All three
// are volatile: never written to files, setups or the EEPROM.
#include "data/sys_param/DataCellIO.h"
#include "runtime_utils/Singleton_template.h"

#include <cstdint>

class kel_obj;

// Values of "wifi_work_status".
enum WifiWorkStatus : std::uint8_t {
    WIFI_ROW_CLOSED = 0,
    WIFI_ROW_OPEN = 1,        // offering Connect
    WIFI_ROW_PASSWORD = 2,    // password entry shown
    WIFI_ROW_CONNECTING = 3,  // Cancel only
    WIFI_ROW_CONNECTED = 4,   // the joined network's row (Disconnect and info)
};

class WifiControl : public Singleton_template<WifiControl> {
public:
    static constexpr unsigned kTextSize = 255;

    // Creates the cells (once); an accessor used before it creates them itself.
    void init();

    std::uint8_t get_wifi_work_status();
    bool set_wifi_work_status(std::uint8_t value, bool notify);
    int bind_wifi_work_status(kel_obj* obj);
    int unbind_wifi_work_status(kel_obj* obj);

    // Copy the text into a buffer of at least kTextSize bytes; nothing (false) otherwise.
    bool get_wifi_host(char* buffer, unsigned size);
    bool get_wifi_password(char* buffer, unsigned size);
    // Store at most size bytes of text (up to its end), cut to kTextSize - 1 characters.
    bool set_wifi_host(const char* text, unsigned size, bool notify);
    bool set_wifi_password(const char* text, unsigned size, bool notify);
    int bind_wifi_host(kel_obj* obj);
    int unbind_wifi_host(kel_obj* obj);
    int bind_wifi_password(kel_obj* obj);
    int unbind_wifi_password(kel_obj* obj);

private:
    friend class Singleton_template<WifiControl>;
    WifiControl() = default;
    void cells();

    std::uint8_t work_status_ = 0;
    char host_[kTextSize] = {};
    char password_[kTextSize] = {};
    DataCellIO<unsigned char>* work_status_cell_ = nullptr;
    DataCellIO<char>* host_cell_ = nullptr;
    DataCellIO<char>* password_cell_ = nullptr;
};
