#include "core/utils/DeviceIdentity.h"

#include "core/calibrate/cali_file_io.h"
#include "platform/sys_path.h"

#include <cstdio>
#include <fstream>

namespace {

std::string trim(const std::string& s) {
    const char* blanks = " \t\r\n";
    const std::size_t first = s.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

bool parse_date(const std::string& text, DeviceIdentity* id) {
    unsigned y = 0, m = 0, d = 0;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%u-%u-%u%c", &y, &m, &d, &tail) != 3)
        return false;
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > 31)
        return false;
    id->year = static_cast<std::uint16_t>(y);
    id->month = static_cast<std::uint8_t>(m);
    id->day = static_cast<std::uint8_t>(d);
    return true;
}

std::string record_text(const DeviceIdentity& id) {
    std::string text = "serial_number=" + id.serial_number + "\n";
    if (id.year != 0) {
        char date[32];
        std::snprintf(date, sizeof date, "manufacture_date=%04u-%02u-%02u\n", unsigned(id.year),
                      unsigned(id.month), unsigned(id.day));
        text += date;
    }
    return text;
}

} // namespace

DeviceIdentity read_device_identity() {
    DeviceIdentity id;
    std::ifstream in(osc::sys_path(DEVICE_IDENTITY_PATH));
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string key = trim(line.substr(0, eq));
        const std::string value = trim(line.substr(eq + 1));
        if (key == "serial_number")
            id.serial_number = value.substr(0, SERIAL_NUMBER_MAX);
        else if (key == "manufacture_date" && !parse_date(value, &id))
            id.year = id.month = id.day = 0;
    }
    return id;
}

std::string read_processor_serial() {
    std::ifstream in(osc::sys_path(CPU_INFO_PATH));
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos || trim(line.substr(0, colon)) != "Serial")
            continue;
        return trim(line.substr(colon + 1)).substr(0, PROCESSOR_SERIAL_MAX);
    }
    return {};
}

bool valid_serial_number(std::string_view serial) {
    if (serial.empty() || serial.size() > SERIAL_NUMBER_MAX)
        return false;
    for (char c : serial) {
        if (c <= ' ' || c > '~')
            return false;
    }
    return true;
}

bool store_device_serial_number(std::string_view serial) {
    if (!valid_serial_number(serial))
        return false;
    DeviceIdentity id = read_device_identity();
    id.serial_number = std::string(serial);
    const std::string text = record_text(id);
    return save_cali_image(DEVICE_IDENTITY_PATH, text.data(), text.size());
}
