#include "data/sys_param/sys_param.h"

#include "data/sys_param/DataCellBase.h"
#include "base/ElapseTimer.h"
#include "data/sys_param/cell_text.h"
#include "data/sys_param/eeprom_region.h"
#include "data/lvgl_interface/kel_obj.h"
#include "base/console_log.h"
#include "platform/checked_read.h"
#include "platform/command_policy.h"
#include "platform/sys_path.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool path_exists(const std::string& host) {
    struct stat st;
    return ::stat(host.c_str(), &st) == 0;
}

// The largest setup file read: ten times the largest setup the remote setup transfer carries.
constexpr std::size_t kSetupFileMax = 2u << 20;

// Reads a whole file (NUL-terminated); -1 with the message of the failing step, which names
// the file by its instrument path. Only a regular file no larger than a setup can be is read:
// never a folder, a FIFO (it would hold the loader for good) or a device.
int read_whole(const char* path, std::unique_ptr<char[]>* out, std::size_t* length = nullptr) {
    const std::string host = osc::sys_path(path);
    std::string text;
    const FileCheck check = read_regular_file(host, kSetupFileMax, &text);
    if (check == FileCheck::not_regular || check == FileCheck::too_large) {
        ERROR_PRINT("Not a setup file (%s): %s\r\n", file_check_text(check), path);
        return -1;
    }
    if (check != FileCheck::ok) {
        ERROR_PRINT("Failed to open file %s\r\n", path);
        return -1;
    }
    if (text.empty()) {
        ERROR_PRINT("File is empty or error occurred: %s\r\n", path);
        return -1;
    }
    out->reset(new char[text.size() + 1]());
    std::memcpy(out->get(), text.data(), text.size());
    if (length)
        *length = text.size();
    return 0;
}

// A cell whose name an earlier cell holds is kept in setup files under its store name: a line
// under the shared name would load into the first cell. One without a name of its own has no
// line (a lookup by name could never find it again).
const char* own_line_name(DataCellBase* cell) {
    return std::strcmp(cell->store_name(), cell->name()) != 0 ? cell->store_name() : nullptr;
}

// The cell whose setup line carries this name, or null.
DataCellBase* find_setup_cell(const std::string& name) {
    auto it = DataCellBase::param.find(name);
    if (it != DataCellBase::param.end())
        return it->second;
    named_lock g(DataCellBase::param_mtx, "DataCellBase::param_mtx", "find_setup_cell");
    for (DataCellBase* cell : DataCellBase::unnamed)
        if (name == cell->store_name())
            return cell;
    return nullptr;
}

// Whether a line's name part (before its colon) is a name a cell may have: printable
// characters without blanks.
bool line_name_usable(const char* p, const char* colon) {
    if (p == colon)
        return false;
    for (; p < colon; ++p)
        if (static_cast<unsigned char>(*p) <= ' ' || static_cast<unsigned char>(*p) >= 0x7F)
            return false;
    return true;
}

// A setup file is text lines "name:value;", each ended by a line feed. One holding a NUL byte,
// one whose last line stops short (neither a line feed nor a closing ";" at its end: a file cut
// off), one with a line that is no "name:value" line (garbage, or a carriage return before a
// line feed: a file that passed through something that changed it) or one without a line of any
// known cell is no setup file, and nothing of it may be applied. An empty line is allowed.
bool setup_text_usable(const char* text, std::size_t length, const char* path) {
    if (length == 0 || std::memchr(text, '\0', length))
        return false;
    if (text[length - 1] != '\n' && text[length - 1] != ';')
        return false;
    const char* end = text + length;
    bool known = false;
    unsigned line_no = 0;
    for (const char* p = text; p < end;) {
        ++line_no;
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        const char* e = nl ? nl : end;
        if (e > p && e[-1] == '\r') {
            ERROR_PRINT("Line %u of %s ends with a carriage return: not a setup file\r\n", line_no, path);
            return false;
        }
        const char* colon = std::find(p, e, ':');
        if (colon == e)
            colon = nullptr;
        if (e > p && (!colon || !line_name_usable(p, colon))) {
            ERROR_PRINT("Line %u of %s is no setting line: not a setup file\r\n", line_no, path);
            return false;
        }
        known = known || (colon && find_setup_cell(std::string(p, colon)));
        p = e + 1;
    }
    return known;
}

} // namespace

void DataCellAppend(DataCellBase* cell) {
    if (!cell)
        return;
    if (DataCellBase::param_loaded.load()) {
        ERROR_PRINT("<%s> DataCellAppend failed, please check param init position\r\n",
                     cell->name());
        return;
    }
    named_lock g(DataCellBase::param_mtx, "DataCellBase::param_mtx", __func__);
    if (!DataCellBase::param.emplace(cell->name(), cell).second)
        DataCellBase::unnamed.push_back(cell);
}

void sys_param_init() {
    if (DataCellBase::param_loaded.exchange(true))
        return;
    if (DataCellBase::param.empty()) {
        std::printf("data io empty\r");
        return;
    }
    const std::vector<DataCellBase*> all = DataCellBase::registered();
    for (DataCellBase* cell : all)
        cell->load_default(false);
    // EEPROM cells: digest check, loads, renewal.
    eeprom_startup_load();
    for (DataCellBase* cell : all) {
        if (cell->storage() != CELL_STORE_FILE)
            continue;
        std::string path;
        if (!param_file_path(PARAM_FILE_DIR, cell->store_name(), &path)) {
            // No file can hold this cell: it runs on its default in memory.
            ERROR_PRINT("File name too long\r\n");
            cell->set_memory_only();
            continue;
        }
        const std::string host = osc::sys_path(path);
        // A write cut short (power loss, kill) leaves its new copy beside the file, which
        // still holds the last whole value: the copy is dropped.
        const std::string partial = host + ".~new";
        struct stat st;
        if (::lstat(partial.c_str(), &st) == 0 && S_ISREG(st.st_mode) && osc::write_allowed(partial) &&
            ::unlink(partial.c_str()) == 0)
            std::printf("%s: unfinished write removed\r\n", partial.c_str());
        // What the file holds (or, without a file, the default the cell keeps) is what the
        // next start reads: the cell counts as stored, so that a bulk reset (*RST, the Default
        // key) writes only the cells it changes. Counted as never stored, every one of the
        // cells was written and synced to its file on the first reset after a start: about
        // 1,300 files, 5 to 20 seconds on a busy disk.
        if (!path_exists(host) || cell->load_param_file(PARAM_FILE_DIR, cell->store_name(), true))
            cell->mark_stored_from_value();
    }
}

void load_default_all(bool notify) {
    for (DataCellBase* cell : DataCellBase::registered())
        cell->load_default(notify);
}

int export_data_file(const char* dir, const char* name) {
    ElapseTimer timer("", "export_data_file", __LINE__);
    if (!dir || !name || DataCellBase::param.empty())
        return -1;
    std::string host_dir = osc::sys_path(dir);
    if (!path_exists(host_dir))
        ::mkdir(host_dir.c_str(), 0777);
    std::string path;
    if (!param_file_path(dir, name, &path)) {
        ERROR_PRINT("File name too long\r\n");
        return -1;
    }
    // A link inside the root never takes the setup file outside it.
    const std::string host_path = osc::sys_path(path);
    std::FILE* f = osc::write_allowed(host_path) ? std::fopen(host_path.c_str(), "w+") : nullptr;
    if (!f) {
        ERROR_PRINT("Open file failed\r\n");
        return -1;
    }
    int err = 0;
    std::uint32_t cap = 1024;
    std::unique_ptr<char[]> buf(new char[cap]());
    std::vector<std::pair<DataCellBase*, const char*>> lines;
    for (auto& kv : DataCellBase::param)
        lines.emplace_back(kv.second, kv.second->name());
    {
        named_lock g(DataCellBase::param_mtx, "DataCellBase::param_mtx", __func__);
        for (DataCellBase* cell : DataCellBase::unnamed)
            if (const char* line = own_line_name(cell))
                lines.emplace_back(cell, line);
    }
    for (auto& [cell, line_name] : lines) {
        std::uint32_t n = 2u * (cell->size() + 5u) + static_cast<std::uint32_t>(std::strlen(line_name));
        if (n == 0) {
            ERROR_PRINT("param error\r\n");
            std::fclose(f);
            return -1;
        }
        if (n >= cap) {
            cap = n + 10;
            buf.reset(new char[cap]());
        }
        std::memset(buf.get(), 0, cap);
        if (!cell->tostr(buf.get(), cap))
            continue;
        std::string text = buf.get();
        if (std::strcmp(line_name, cell->name()) != 0)
            text = line_name + text.substr(std::strlen(cell->name()));
        std::size_t len = text.size();
        if (err == 0 && std::fwrite(text.data(), 1, len, f) != len)
            err = errno ? errno : EIO;
    }
    if (err == 0 && std::fflush(f) != 0)
        err = errno;
    if (err == 0 && ::fsync(fileno(f)) != 0)
        err = errno;
    if (std::fclose(f) != 0 && err == 0)
        err = errno;
    if (err == 0)
        return 0;
    if (err == ENOSPC) {
        errno = 0;
        return 2;
    }
    return -1;
}

namespace {

// The setup lines of known cells, each as the line its cell reads (a line under a store name
// carries the cell's own name), in file order. An empty line is logged when told.
struct setup_line {
    DataCellBase* cell;
    std::string text;
    unsigned line_no;
};

std::vector<setup_line> setup_lines(const char* text, std::size_t length, const char* path, bool log) {
    std::vector<setup_line> out;
    const char* end = text + length;
    unsigned line_no = 0;
    for (const char* p = text; p < end;) {
        ++line_no;
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        const char* e = nl ? nl : end;
        const char* colon = std::find(p, e, ':');
        if (colon == e) {
            if (log)
                ERROR_PRINT("Invalid line format at line %u of %s\r\n", line_no, path);
        } else {
            const std::string line_name(p, colon);
            if (DataCellBase* cell = find_setup_cell(line_name)) {
                std::string line(p, e);
                if (line_name != cell->name())
                    line = std::string(cell->name()) + std::string(colon, e);
                out.push_back({cell, std::move(line), line_no});
            }
        }
        if (!nl)
            break;
        p = nl + 1;
    }
    return out;
}

// The file's text once it passed as a setup file, or -1. Then the number of known-cell lines
// whose value would not load as written (each logged); 0 when the whole content loads.
int read_setup(const char* path, std::unique_ptr<char[]>* buf, std::size_t* length,
               std::vector<setup_line>* lines) {
    if (!path || DataCellBase::param.empty())
        return -1;
    if (read_whole(path, buf, length) != 0)
        return -1;
    if (!setup_text_usable(buf->get(), *length, path)) {
        ERROR_PRINT("Not a setup file: %s\r\n", path);
        return -1;
    }
    *lines = setup_lines(buf->get(), *length, path, false);
    int refused = 0;
    for (const setup_line& l : *lines) {
        if (!l.cell->checkstr(l.text.c_str())) {
            ERROR_PRINT("Value of %s at line %u of %s is not valid\r\n", l.cell->name(), l.line_no, path);
            ++refused;
        }
    }
    return refused;
}

} // namespace

int check_data_file(const char* path) {
    std::unique_ptr<char[]> buf;
    std::size_t length = 0;
    std::vector<setup_line> lines;
    return read_setup(path, &buf, &length, &lines);
}

int import_data_file(const char* path, bool notify) {
    ElapseTimer timer("", "import_data_file", __LINE__);
    std::unique_ptr<char[]> buf;
    std::size_t length = 0;
    std::vector<setup_line> lines;
    const int refused = read_setup(path, &buf, &length, &lines);
    if (refused != 0) {
        // One value that would not load as written refuses the whole setup: nothing of it is
        // applied, no cell changes and no store is written.
        if (refused > 0)
            ERROR_PRINT("Setup %s refused: %d values not valid, nothing loaded\r\n", path, refused);
        return refused;
    }
    setup_lines(buf.get(), length, path, true);  // the blank lines, logged once each
    for (setup_line& l : lines) {
        char* cursor = l.text.data();
        if (!l.cell->loadstr_persist(&cursor, notify))
            ERROR_PRINT("Value of %s at line %u of %s did not load\r\n", l.cell->name(), l.line_no, path);
    }
    return 0;
}

char* str_format(char* buf, std::size_t size, const char* fmt, ...) {
    if (!buf || size == 0)
        return buf;
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, size, fmt, ap);
    va_end(ap);
    return buf;
}

void notify_observers(bool notify, const std::vector<kel_obj*>& list) {
    if (!notify)
        return;
    for (kel_obj* o : list)
        if (!observer_is_destroyed(o))
            o->send_update(false);
}

bool observer_is_destroyed(kel_obj* obj) {
    return !obj || obj->is_pending_destroy();
}

void bind_cell_to_obj(kel_obj* obj, DataCellBase* cell) {
    if (obj && cell)
        obj->add_bound_cell(cell);
}

void sys_param_reset_for_restart() {
    {
        named_lock g(DataCellBase::param_mtx, "DataCellBase::param_mtx", __func__);
        DataCellBase::param.clear();
        DataCellBase::unnamed.clear();
    }
    DataCellBase::param_loaded.store(false);
    eeprom_region_reset();
}
