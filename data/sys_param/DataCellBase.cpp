#include "data/sys_param/DataCellBase.h"

#include "platform/atomic_file.h"
#include "data/sys_param/cell_lock.h"
#include "data/sys_param/cell_text.h"
#include "data/sys_param/eeprom_region.h"
#include "data/lvgl_interface/kel_obj.h"
#include "data/sys_param/sys_param.h"
#include "base/console_log.h"
#include "platform/sys_path.h"
#include "base/store_failures.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/stat.h>

std::recursive_mutex DataCellBase::mtx;
std::unordered_map<std::string, DataCellBase*> DataCellBase::param;
std::mutex DataCellBase::param_mtx;
std::vector<DataCellBase*> DataCellBase::unnamed;
std::atomic<bool> DataCellBase::param_loaded{false};

DataCellBase::DataCellBase(int storage, const char* name, std::uint32_t size, bool has_default,
                           bool raw, bool resettable, bool detached, void* value)
    : storage_(storage), name_(name ? name : ""), size_(size), has_default_(has_default),
      raw_(raw), resettable_(resettable), detached_(detached), value_(value),
      shadow_(size, 0xFF) {}

DataCellBase::~DataCellBase() {
    if (!(storage_ == CELL_STORE_VOLATILE && detached_)) {
        std::printf("%s is forbidden to destroy\r\n", name_.c_str());
        // Registered cells are meant to live for the process; one destroyed anyway must
        // not stay reachable through the registry.
        named_lock g(param_mtx, "DataCellBase::param_mtx", "~DataCellBase");
        auto it = param.find(name_);
        if (it != param.end() && it->second == this)
            param.erase(it);
        unnamed.erase(std::remove(unnamed.begin(), unnamed.end(), this), unnamed.end());
    }
    // Observers keep a list of the cells they show; drop this one so that their own
    // clean-up does not reach a destroyed cell.
    CELL_LOCK("~DataCellBase");
    for (kel_obj* o : observers_)
        o->remove_bound_cell(this);
    observers_.clear();
}

void DataCellBase::register_and_allocate() {
    eeprom_addr_ = EEPROM_NO_ADDR;
    if (!detached_)
        DataCellAppend(this);
    if (storage_ == CELL_STORE_EEPROM)
        alloc_eeprom(&eeprom_next_addr());
    eeprom_layout_md5_append(this);
}

std::vector<DataCellBase*> DataCellBase::registered() {
    named_lock g(param_mtx, "DataCellBase::param_mtx", "registered");
    std::vector<DataCellBase*> all;
    all.reserve(param.size() + unnamed.size());
    for (auto& kv : param)
        all.push_back(kv.second);
    all.insert(all.end(), unnamed.begin(), unnamed.end());
    return all;
}

std::vector<kel_obj*> DataCellBase::observers() const {
    CELL_LOCK("observers");
    return observers_;
}

int DataCellBase::bind(kel_obj* obj) {
    if (!obj)
        return -1;
    {
        CELL_LOCK("bind");
        if (std::find(observers_.begin(), observers_.end(), obj) != observers_.end())
            return 0;
        observers_.push_back(obj);
    }
    bind_cell_to_obj(obj, this);
    return 0;
}

int DataCellBase::unbind(kel_obj* obj) {
    if (!obj)
        return -1;
    CELL_LOCK("unbind");
    auto it = std::find(observers_.begin(), observers_.end(), obj);
    if (it == observers_.end())
        return -1;
    observers_.erase(it);
    return 0;
}

void DataCellBase::send_update(bool notify) {
    if (!notify)
        return;
    CELL_LOCK("send_update");
    if (observers_.empty())
        return;
    std::vector<kel_obj*> live;
    live.reserve(observers_.size());
    for (kel_obj* o : observers_)
        if (!observer_is_destroyed(o))
            live.push_back(o);
    notify_observers(true, live);
}

int DataCellBase::load_eeprom() {
    if (eeprom_addr_ == EEPROM_NO_ADDR || storage_ != CELL_STORE_EEPROM)
        return 0;
    // Read into a scratch copy: a failed read leaves the value (the default) and the
    // "never stored" shadow as they were.
    std::vector<std::uint8_t> bytes(size_);
    if (!eeprom_cell_read(eeprom_addr_, bytes.data(), size_))
        return 0;
    CELL_LOCK("load_eeprom");
    std::memcpy(shadow_.data(), bytes.data(), size_);
    std::memcpy(value_, bytes.data(), size_);
    stored_ = true;
    return 1;
}

std::uint32_t DataCellBase::alloc_eeprom(std::uint32_t* counter) {
    return eeprom_alloc_cell(this, counter, &eeprom_addr_);
}

char* DataCellBase::find_value(char** cursor, char* text, std::uint32_t* length,
                               const char* prefix, const char* suffix) {
    if (!cursor || !*cursor || !text || !prefix || !suffix)
        return nullptr;
    char* at = std::strstr(*cursor, prefix);
    if (!at)
        return nullptr;
    char* start = at + std::strlen(prefix);
    char* end = std::strstr(start, suffix);
    if (!end)
        return nullptr;
    std::uint32_t n = static_cast<std::uint32_t>(end - start);
    if (length)
        *length = n;
    if (n == 0)
        return nullptr;
    text[n] = '\0';
    *cursor = end + std::strlen(suffix);
    return text;
}

bool param_file_path(const char* dir, const char* name, std::string* out) {
    if (!dir || !name)
        return false;
    std::size_t dl = std::strlen(dir);
    bool slash = dl > 0 && dir[dl - 1] == '/';
    std::string p = std::string(dir) + (slash ? "" : "/") + name;
    if (p.size() + 1 > PARAM_PATH_MAX)
        return false;
    if (out)
        *out = std::move(p);
    return true;
}

namespace {

// The directory of dir (one level, like the instrument's own start-up tree).
bool ensure_dir(const char* dir) {
    std::string host = osc::sys_path(dir);
    struct stat st;
    if (::stat(host.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    return ::mkdir(host.c_str(), 0777) == 0 || errno == EEXIST;
}

} // namespace

int DataCellBase::write_param_file(const char* dir, const char* name, bool stage) {
    std::string path;
    if (!param_file_path(dir, name, &path))
        return ENAMETOOLONG;
    if (!ensure_dir(dir))
        return errno ? errno : ENOTDIR;
    std::uint32_t len = 2u * (size_ + 512u);
    if (len == 0 || len / 2 < size_)
        return EOVERFLOW;
    std::unique_ptr<char[]> buf(new char[len]());
    std::size_t n = 0;
    if (tostr(buf.get(), len))
        n = std::strlen(buf.get());
    return stage ? osc::stage_file(osc::sys_path(path), buf.get(), n)
                 : write_file_atomic(osc::sys_path(path), buf.get(), n);
}

bool DataCellBase::save_param_file(const char* dir, const char* name) {
    const int err = write_param_file(dir, name);
    if (err == ENAMETOOLONG)
        ERROR_PRINT("File name too long\r\n");
    else if (err == EOVERFLOW)
        ERROR_PRINT("strbuf overflow\r\n");
    else if (err != 0)
        ERROR_PRINT("Open file failed\r\n");
    return err == 0;
}

bool DataCellBase::load_param_file(const char* dir, const char* name, bool notify) {
    if (!dir || !name)
        return false;
    std::string path;
    if (!param_file_path(dir, name, &path)) {
        ERROR_PRINT("File name too long\r\n");
        return false;
    }
    struct stat st;
    if (::stat(osc::sys_path(dir).c_str(), &st) != 0)
        return false;
    std::string host = osc::sys_path(path);
    unsigned size = get_file_size(host.c_str());
    if (size == 0) {
        if (::stat(host.c_str(), &st) == 0)
            ERROR_PRINT("File is empty: %s\r\n", path.c_str());
        return false;
    }
    std::FILE* f = std::fopen(host.c_str(), "rb");
    if (!f) {
        ERROR_PRINT("Failed to open file %s\r\n", path.c_str());
        return false;
    }
    std::unique_ptr<char[]> buf(new char[size + 1]());
    std::size_t got = std::fread(buf.get(), 1, size, f);
    bool read_error = got != size && std::ferror(f);
    std::fclose(f);
    if (read_error) {
        ERROR_PRINT("Error reading file %s\r\n", path.c_str());
        return false;
    }
    if (size / 2 < size_) {
        ERROR_PRINT("Buffer overflow detected in %s\r\n", path.c_str());
        return false;
    }
    char* p = buf.get();
    unsigned line_no = 0;
    while (*p) {
        ++line_no;
        char* nl = std::strchr(p, '\n');
        char* next = nullptr;
        if (nl) {
            *nl = '\0';
            next = nl + 1;
        }
        char* cursor = p;
        if (!loadstr(&cursor, notify))
            ERROR_PRINT("Failed to process line %u of %s\r\n", line_no, path.c_str());
        if (!next)
            break;
        p = next;
    }
    return true;
}

bool DataCellBase::save_param(const char* dir, const char* name) {
    if (!dir || !name)
        return false;
    return save_param_file(dir, name);
}

void DataCellBase::mark_stored_from_value() {
    std::memcpy(shadow_.data(), value_, size_);
    stored_ = true;
}

std::string DataCellBase::param_host_path() const {
    std::string path;
    return param_file_path(PARAM_FILE_DIR, store_name(), &path) ? osc::sys_path(path) : std::string();
}

bool DataCellBase::persist_if_changed() {
    if (!param_loaded.load() || storage_ < 0 || memory_only_)
        return true;
    if (stored_ && std::memcmp(value_, shadow_.data(), size_) == 0)
        return true;
    if (storage_ == CELL_STORE_EEPROM) {
        // A member of a batch writes its bytes when the batch commits.
        if (eeprom_addr_ == EEPROM_NO_ADDR || batch_here())
            return true;
        if (eeprom_cell_write(eeprom_addr_, value_, size_))
            mark_stored_from_value();
        return true;
    }
    if (storage_ != CELL_STORE_FILE || name_.empty())
        return true;
    const bool batch = batch_here();
    const int err = write_param_file(PARAM_FILE_DIR, store_name(), batch);
    if (err == 0) {
        if (batch)
            staged_ = true;
        else
            mark_stored_from_value();
        store_error_ = 0;
        return true;
    }
    // A failed stage leaves no new content beside the file.
    if (batch)
        staged_ = false;
    return refuse_unstored(err, !batch);
}

bool DataCellBase::refuse_unstored(int err, bool alone) {
    // Said once for each kind of failure of this file, until a write of it succeeds again.
    if (err != store_error_) {
        store_error_ = err;
        ERROR_PRINT("Setting %s not stored in %s%s: %s\r\n", name_.c_str(), PARAM_FILE_DIR, store_name(),
                    std::strerror(err));
    }
    // Without the settings' folder (no partition there at all) the value lives in memory, as
    // before any store existed, and is written at a later change once the folder is there.
    if (err == ENOENT || err == ENOTDIR)
        return true;
    // A value of the instrument's own state, written on its own, stays what the state is: put
    // back, it would show (and answer) the last record's depth for the new one's. Set by a
    // command among its settings (a store batch), it is stored with them or refused with them.
    if (follows_state_ && alone)
        return true;
    osc::note_store_failure();
    // A value its file cannot keep (a full, read-only or failing medium) is refused: what the
    // file holds stays in force, as the next start loads it.
    if (stored_)
        std::memcpy(value_, shadow_.data(), size_);
    return false;
}

void DataCellBase::join_store_batch() {
    if (in_batch_ || !osc::store_batch_open() || !param_loaded.load() || storage_ < 0 || memory_only_)
        return;
    std::vector<std::uint8_t> before(static_cast<const std::uint8_t*>(value_),
                                     static_cast<const std::uint8_t*>(value_) + size_);
    in_batch_ = osc::store_batch_join(
        this, [this, before = std::move(before)](bool commit) { finish_store_batch(commit, before); });
    if (in_batch_)
        batch_thread_ = std::this_thread::get_id();
}

void DataCellBase::finish_store_batch(bool commit, const std::vector<std::uint8_t>& before) {
    bool changed = false;
    {
        CELL_LOCK("finish_store_batch");
        in_batch_ = false;
        const bool staged = staged_;
        staged_ = false;
        const bool unchanged = stored_ && std::memcmp(value_, shadow_.data(), size_) == 0;
        if (!commit) {
            if (staged)
                osc::discard_staged(param_host_path());
            changed = std::memcmp(value_, before.data(), size_) != 0;
            std::memcpy(value_, before.data(), size_);
        } else if (unchanged) {
            // Changed and changed back within the batch: what the file holds stands.
            if (staged)
                osc::discard_staged(param_host_path());
        } else if (storage_ == CELL_STORE_EEPROM) {
            if (eeprom_addr_ != EEPROM_NO_ADDR && eeprom_cell_write(eeprom_addr_, value_, size_))
                mark_stored_from_value();
        } else if (staged) {
            const int err = osc::commit_staged(param_host_path());
            if (err == 0) {
                mark_stored_from_value();
            } else {
                changed = stored_;
                refuse_unstored(err);
            }
        }
    }
    if (changed)
        send_update(true);
}
