#pragma once
// The base of every setting cell: one named setting of a model, with its persistence
// (own text file, EEPROM bytes or none), the bytes last persisted and the UI objects
// that show it. The typed part (value, default, limits, hooks) is DataCellIO<T>.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

class kel_obj;

// Storage kinds of a cell.
constexpr int CELL_STORE_FILE = 0;
constexpr int CELL_STORE_EEPROM = 1;
constexpr int CELL_STORE_VOLATILE = -1;

// No EEPROM address.
constexpr std::uint32_t EEPROM_NO_ADDR = 2048;

// Directory of the per-cell files (instrument path).
constexpr const char* PARAM_FILE_DIR = "/run/media/mmcblk0p7/run_param_test/";

// Instrument paths (directory + name + NUL) must fit this many bytes.
constexpr std::size_t PARAM_PATH_MAX = 128;

class DataCellBase {
public:
    DataCellBase(int storage, const char* name, std::uint32_t size, bool has_default, bool raw,
                 bool resettable, bool detached, void* value);
    virtual ~DataCellBase();
    DataCellBase(const DataCellBase&) = delete;
    DataCellBase& operator=(const DataCellBase&) = delete;

    virtual bool tostr(char* buf, std::uint32_t capacity) = 0;
    virtual bool loadstr(char** cursor, bool notify) = 0;
    virtual bool load_default(bool notify) = 0;
    // loadstr, then the value is written through to the cell's store (setup import).
    virtual bool loadstr_persist(char** cursor, bool notify) = 0;
    // Whether a setup line ("name:value;") loads into the cell as written: its name, a value
    // the cell's text form gives whole, within the cell's range. Changes nothing.
    virtual bool checkstr(const char* line) const = 0;
    virtual const char* name() const { return name_.c_str(); }
    // Name of the cell's per-cell file: the cell's own name unless one is set before the
    // start-up load (a cell that repeats an earlier cell's name needs a file of its own).
    const char* store_name() const {
        return store_name_.empty() ? name_.c_str() : store_name_.c_str();
    }
    void set_store_name(const char* name) { store_name_ = name ? name : ""; }
    virtual void* data() const { return value_; }
    virtual std::uint32_t size() const { return size_; }
    virtual int storage() const { return storage_; }
    virtual int bind(kel_obj* obj);
    virtual int unbind(kel_obj* obj);
    // Loads value and shadow from the cell's EEPROM bytes; 1 when read.
    virtual int load_eeprom();
    // Takes the cell's EEPROM address from the counter; the advanced counter, or
    // EEPROM_NO_ADDR when the cell gets no address.
    virtual std::uint32_t alloc_eeprom(std::uint32_t* counter);
    virtual char* find_value(char** cursor, char* text, std::uint32_t* length, const char* prefix,
                             const char* suffix);
    virtual void send_update(bool notify);

    bool is_raw() const { return raw_; }
    bool is_resettable() const { return resettable_; }
    bool is_detached() const { return detached_; }
    bool has_default() const { return has_default_; }
    std::uint32_t eeprom_addr() const { return eeprom_addr_; }
    // Bytes last written to or read from the store, and whether there are any yet.
    const std::vector<std::uint8_t>& shadow() const { return shadow_; }
    bool stored() const { return stored_; }
    // Copy of the observer list (in bind order).
    std::vector<kel_obj*> observers() const;

    // Per-cell text file of this cell.
    bool save_param_file(const char* dir, const char* name);
    // save_param_file without its log lines: 0, or the errno of the failing step. stage: the
    // content only goes to the file's temporary copy (osc::commit_staged stores it).
    int write_param_file(const char* dir, const char* name, bool stage = false);
    bool load_param_file(const char* dir, const char* name, bool notify);
    bool save_param(const char* dir, const char* name);
    // Writes the value through to the cell's store when its bytes differ from the last
    // stored ones (only after the start-up load). The shadow follows only a write that
    // succeeded, so a failed write is retried at the next change; each kind of failure of a file
    // is logged once. A file cell whose file cannot be written (full, read-only, I/O error) takes
    // back what its file holds, counts the failure for the calling thread
    // (base/store_failures.h) and answers false; without the settings' folder at all (no
    // partition) the value stays in memory and the answer is true.
    bool persist_if_changed();
    // Called under the cell lock before the value changes: while a store batch is open on this
    // thread (base/store_failures.h), the cell joins it with the value it holds now. A member's
    // file is written beside its name and an EEPROM cell's bytes wait: both are stored when the
    // batch commits, and when it fails the cell takes back the value it joined with.
    void join_store_batch();

    // A value read from the cell's own store: the shadow takes the bytes, nothing is written.
    void mark_stored_from_value();

    // The one mutex of all cells and of the UI update queue (recursive: hooks may set
    // other cells, notifications re-enter it).
    static std::recursive_mutex mtx;
    // Registry by name, its insertion lock and the loaded flag.
    static std::unordered_map<std::string, DataCellBase*> param;
    static std::mutex param_mtx;
    // Cells whose name an earlier cell already holds: a lookup by name never finds them,
    // but the start-up load loads them like every other cell (guarded by param_mtx).
    static std::vector<DataCellBase*> unnamed;
    // Every registered cell: the named ones, then the unnamed ones.
    static std::vector<DataCellBase*> registered();
    static std::atomic<bool> param_loaded;

    // The file cell's path does not fit: it lives in memory only.
    void set_memory_only() { memory_only_ = true; }
    // The cell follows the instrument's own state (the record the acquisition took), set outside
    // any command: a file that cannot keep a new value leaves it in force unstored (the next
    // start loads what was stored last, and the next record corrects it) and counts as no
    // refused setting. Set by a command in its store batch, it is stored or refused with the
    // batch, as a user's setting is (persist_if_changed).
    void set_follows_state() { follows_state_ = true; }
    bool memory_only() const { return memory_only_; }

protected:
    void register_and_allocate();

private:
    // Logs a failed write of the cell's file (once a kind) and answers what persist_if_changed
    // answers for it, taking back the stored value where the file could not keep the new one
    // (alone: the write is no member of a store batch).
    bool refuse_unstored(int err, bool alone = false);
    void finish_store_batch(bool commit, const std::vector<std::uint8_t>& before);
    // Whether the cell's stores wait for a batch of the calling thread.
    bool batch_here() const { return in_batch_ && batch_thread_ == std::this_thread::get_id(); }
    std::string param_host_path() const;

protected:

    int storage_;
    std::string name_;
    std::uint32_t size_;
    bool has_default_;
    bool raw_;
    bool resettable_;
    bool detached_;
    void* value_;
    std::vector<kel_obj*> observers_;
    std::uint32_t eeprom_addr_ = EEPROM_NO_ADDR;
    std::vector<std::uint8_t> shadow_;
    bool stored_ = false;
    bool memory_only_ = false;
    bool follows_state_ = false;
    int store_error_ = 0;  // the failure of the file's last write, logged once
    bool in_batch_ = false; // a member of the open store batch of batch_thread_
    std::thread::id batch_thread_;
    bool staged_ = false;   // its file's new content waits beside it for the batch's end
    std::string store_name_;
};

// Builds the instrument path of dir + name ("%s%s" when dir ends in '/', else "%s/%s");
// false when it does not fit in PARAM_PATH_MAX bytes.
bool param_file_path(const char* dir, const char* name, std::string* out);
