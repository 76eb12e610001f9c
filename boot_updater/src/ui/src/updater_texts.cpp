#include "boot_updater/src/ui/src/updater_texts.h"

#include <array>
#include <cctype>
#include <cstring>
#include <fstream>
#include <vector>

#include "data/language/language_package.h"
#include "data/language/language_text_line.h"
#include "platform/sys_path.h"

namespace {

constexpr const char* kSection = "BOOT_UPDATER";
constexpr std::size_t kCount = static_cast<std::size_t>(UpdaterText::count);

// In the order of UpdaterText.
constexpr std::array<const char*, kCount> kEnglish = {
    "Upgrades",
    "OK",
    "Upgrade successfully.\n Remove the USB flash drive.Click OK and restart.",
    "Upgrade failure.\n 1.The same version cannot be upgraded.\n 2.Upgrade package damage",
    "Upgrade failure.\n The same version cannot be upgraded.",
    "Upgrade failure.\n Upgrade package damage.",
    "Upgrade failure.\n The installation did not finish in time.",
    "Upgrade failure.\n The microcontroller was not flashed.\n Check it and upgrade again.",
    "Upgrade failure.\n No upgrade package was selected.",
    "Installing",
    "Upgrade successful.",
    "Upgrade failed.",
    "uninstalled",
    "erasing",
    "writing",
    "written",
    "key panel",
    "power board",
};

// Written at start-up before the UI thread runs; read afterwards.
std::array<std::string, kCount>& texts() {
    static std::array<std::string, kCount> t = [] {
        std::array<std::string, kCount> english;
        for (std::size_t i = 0; i < kCount; ++i)
            english[i] = kEnglish[i];
        return english;
    }();
    return t;
}

void use_english() {
    for (std::size_t i = 0; i < kCount; ++i)
        texts()[i] = kEnglish[i];
}

// A recorded folder name is used only when it is one of the package folders ("LNG_" and two
// digits): the file cannot lead the program anywhere else.
bool is_package_folder(const std::string& name) {
    return name.size() == 6 && name.compare(0, 4, "LNG_") == 0 && std::isdigit((unsigned char)name[4]) &&
           std::isdigit((unsigned char)name[5]);
}

std::string recorded_language() {
    std::ifstream f(osc::sys_path(ACTIVE_LANGUAGE_FILE));
    std::string name;
    if (!f || !std::getline(f, name))
        return {};
    while (!name.empty() && (name.back() == '\r' || name.back() == ' '))
        name.pop_back();
    return is_package_folder(name) ? name : std::string();
}

// True when line holds the marker followed by the whole section name.
bool marks(const std::string& line, const std::string& marker) {
    std::size_t at = line.find(marker);
    if (at == std::string::npos)
        return false;
    char next = at + marker.size() < line.size() ? line[at + marker.size()] : '\0';
    return next == '>' || next == '\0' || next == ' ' || next == '\t' || next == '\r';
}

// The L2 rows of the section, in order; false when the section is not in the file.
bool read_rows(const std::string& menu_file, std::vector<std::string>& rows) {
    std::ifstream f(menu_file);
    if (!f)
        return false;
    const std::string open = std::string("<MENU ") + kSection, close = std::string("</MENU ") + kSection;
    bool inside = false;
    std::string line;
    while (std::getline(f, line)) {
        if (!inside) {
            inside = marks(line, open);
            continue;
        }
        if (marks(line, close))
            return true;
        std::vector<char> buf(line.begin(), line.end());
        buf.push_back('\0');
        cut_comment(buf.data());
        const char* start = std::strstr(buf.data(), "L2><");
        if (!start)
            continue;
        start += 4;
        const char* end = std::strrchr(start, '>');
        rows.push_back(end ? decode_escapes(start, (std::size_t)(end - start)) : std::string());
    }
    return inside;
}

} // namespace

void reset_updater_texts() {
    use_english();
}

std::string load_updater_texts() {
    use_english();
    const std::string name = recorded_language();
    if (name.empty())
        return {};
    std::vector<std::string> rows;
    if (!read_rows(osc::sys_path(std::string(LANGUAGE_ROOT) + "/" + name + "/Menu.txt"), rows))
        return {};
    for (std::size_t i = 0; i < kCount && i < rows.size(); ++i)
        if (!rows[i].empty())
            texts()[i] = rows[i];
    return name;
}

const char* updater_text(UpdaterText id) {
    std::size_t i = static_cast<std::size_t>(id);
    return i < kCount ? texts()[i].c_str() : "";
}

std::string updater_part_name(const std::string& engine_name) {
    if (engine_name == kEnglish[(std::size_t)UpdaterText::key_panel])
        return updater_text(UpdaterText::key_panel);
    if (engine_name == kEnglish[(std::size_t)UpdaterText::power_board])
        return updater_text(UpdaterText::power_board);
    return engine_name;
}

std::string updater_step_name(const std::string& engine_step) {
    for (UpdaterText t : {UpdaterText::erasing, UpdaterText::writing, UpdaterText::written})
        if (engine_step == kEnglish[(std::size_t)t])
            return updater_text(t);
    return engine_step;
}
