#include "core/probe_calibration/kel_ch_probe_calibration_info.h"

#include "platform/atomic_file.h"
#include "platform/sys_path.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sys/stat.h>

namespace {

std::mutex g_list_mtx;
std::vector<kel_ch_probe_calibration_info*> g_list;

bool starts_with(const char* line, const char* prefix) { return std::strncmp(line, prefix, std::strlen(prefix)) == 0; }

} // namespace

kel_ch_probe_calibration_info::kel_ch_probe_calibration_info(std::uint8_t channel) : channel_(channel) {
    build_path();
    load_from_file();
    std::lock_guard<std::mutex> lk(g_list_mtx);
    g_list.push_back(this);
}

kel_ch_probe_calibration_info::~kel_ch_probe_calibration_info() {
    std::lock_guard<std::mutex> lk(g_list_mtx);
    g_list.erase(std::remove(g_list.begin(), g_list.end(), this), g_list.end());
}

void kel_ch_probe_calibration_info::build_path() {
    char name[100];
    std::snprintf(name, sizeof name, "%sch_%d.txt", kDirectory, channel_);
    path_ = osc::sys_path(name);
}

bool kel_ch_probe_calibration_info::serial_storable(const std::string& serial) {
    if (serial.size() > kMaxSerialLength)
        return false;
    for (unsigned char c : serial)
        if (c == ']' || c < 0x20 || c == 0x7F)
            return false;
    return true;
}

void kel_ch_probe_calibration_info::load_from_file() {
    std::vector<probe_calibration_entry> loaded;
    if (std::FILE* f = std::fopen(path_.c_str(), "r")) {
        // Each entry starts afresh at its serial line and is kept only when it had all three
        // lines: an entry missing one must not borrow the previous probe's value.
        probe_calibration_entry cur;
        bool have_sn = false, have_gain = false, have_offset = false;
        char line[256];
        while (std::fgets(line, sizeof line, f)) {
            if (starts_with(line, "[SN:")) {
                const char* s = line + 4;
                const char* end = std::strchr(s, ']');
                if (!end)
                    end = s + std::strcspn(s, "\r\n");
                cur = probe_calibration_entry{};
                cur.serial_number.assign(s, std::min<std::size_t>(end - s, kMaxSerialLength));
                have_sn = true;
                have_gain = have_offset = false;
            } else if (starts_with(line, "[Gain:")) {
                have_gain = std::sscanf(line + 6, "%lf", &cur.gain) == 1;
            } else if (starts_with(line, "[Offset:")) {
                have_offset = std::sscanf(line + 8, "%lf", &cur.offset) == 1;
            } else if (starts_with(line, "[End]")) {
                if (have_sn && have_gain && have_offset)
                    loaded.push_back(cur);
                have_sn = have_gain = have_offset = false;
            }
        }
        std::fclose(f);
    }
    std::lock_guard<std::mutex> lk(mtx_);
    entries_ = std::move(loaded);
}

std::string kel_ch_probe_calibration_info::text() const {
    std::string t;
    for (const auto& e : entries_) {
        char buf[1024];
        std::snprintf(buf, sizeof buf, "[SN:%s]\n[Gain:%f]\n[Offset:%f]\n[End]\n", e.serial_number.c_str(), e.gain,
                      e.offset);
        t += buf;
    }
    return t;
}

// The new content goes to a file beside the old one and is renamed over it once synced, so
// a failed write leaves every stored calibration in place.
bool kel_ch_probe_calibration_info::save_to_file() {
    const std::string dir = osc::sys_path(kDirectory);
    struct stat st;
    if (::stat(dir.c_str(), &st) != 0) {
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(dir).parent_path().parent_path(), ec);
        ::mkdir(dir.c_str(), 0700);
    }
    std::string t;
    {
        std::lock_guard<std::mutex> lk(mtx_);
        t = text();
    }
    return write_file_atomic(path_, t.data(), t.size()) == 0;
}

bool kel_ch_probe_calibration_info::clear_file() { return write_file_atomic(path_, "", 0) == 0; }

bool kel_ch_probe_calibration_info::set_entry(const std::string& serial, double gain, double offset) {
    if (!serial_storable(serial))
        return false;
    {
        std::lock_guard<std::mutex> lk(mtx_);
        auto it = std::find_if(entries_.begin(), entries_.end(),
                               [&](const probe_calibration_entry& e) { return e.serial_number == serial; });
        if (it != entries_.end()) {
            it->gain = gain;
            it->offset = offset;
        } else {
            entries_.push_back({serial, gain, offset});
        }
    }
    return save_to_file();
}

bool kel_ch_probe_calibration_info::replace_entry(const std::string& serial, double gain, double offset) {
    if (!serial_storable(serial))
        return false;
    {
        std::lock_guard<std::mutex> lk(mtx_);
        auto it = std::find_if(entries_.begin(), entries_.end(),
                               [&](const probe_calibration_entry& e) { return e.serial_number == serial; });
        if (it != entries_.end())
            entries_.erase(it);
        entries_.push_back({serial, gain, offset});
    }
    return save_to_file();
}

bool kel_ch_probe_calibration_info::remove_entry(const std::string& serial) {
    {
        std::lock_guard<std::mutex> lk(mtx_);
        auto it = std::find_if(entries_.begin(), entries_.end(),
                               [&](const probe_calibration_entry& e) { return e.serial_number == serial; });
        if (it != entries_.end())
            entries_.erase(it);
    }
    return save_to_file();
}

bool kel_ch_probe_calibration_info::clear_all() {
    {
        std::lock_guard<std::mutex> lk(mtx_);
        entries_.clear();
    }
    return clear_file();
}

bool kel_ch_probe_calibration_info::find_entry(const std::string& serial, probe_calibration_entry* out) const {
    std::lock_guard<std::mutex> lk(mtx_);
    for (const auto& e : entries_)
        if (e.serial_number == serial) {
            if (out)
                *out = e;
            return true;
        }
    return false;
}

double kel_ch_probe_calibration_info::get_gain(const std::string& serial) const {
    probe_calibration_entry e;
    return find_entry(serial, &e) ? e.gain : 1.0;
}

double kel_ch_probe_calibration_info::get_offset(const std::string& serial) const {
    probe_calibration_entry e;
    return find_entry(serial, &e) ? e.offset : 0.0;
}

std::vector<probe_calibration_entry> kel_ch_probe_calibration_info::entries() const {
    std::lock_guard<std::mutex> lk(mtx_);
    return entries_;
}

kel_ch_probe_calibration_info* find_probe_calibration_info(int channel) {
    std::lock_guard<std::mutex> lk(g_list_mtx);
    for (auto* i : g_list)
        if (i->get_channel() == channel)
            return i;
    return nullptr;
}

void create_probe_calibration_infos() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (int ch = 0; ch < 4; ++ch)
            new kel_ch_probe_calibration_info(static_cast<std::uint8_t>(ch));  // lives for the process
    });
}
