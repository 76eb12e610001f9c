#pragma once
// The cell registry, the start-up load of every persisted setting, setup files and the
// small shared operations of the cell machinery.
#include <cstddef>
#include <vector>

class DataCellBase;
class kel_obj;

// Registers a cell under its name (refused after the start-up load; the first cell of a
// name keeps it).
void DataCellAppend(DataCellBase* cell);
// Closes registration and loads every registered cell once.
void sys_param_init();
// load_default on every registered cell.
void load_default_all(bool notify);
// Writes every registered persistent cell's line to dir/name. 0, 2 when the medium is
// full, -1 on any other failure.
int export_data_file(const char* dir, const char* name);
// Loads the lines of a setup file into the registered cells and writes them through to
// their stores, only when the whole content is valid. -1 when the file cannot be read or is
// not a setup file; otherwise the number of values that would not load as written (not a
// whole number, out of their cell's range, no ";", empty), nothing applied; 0 when loaded.
int import_data_file(const char* path, bool notify);
// What import_data_file would answer, without applying anything.
int check_data_file(const char* path);
// snprintf into buf (at most size bytes, always terminated); returns buf.
char* str_format(char* buf, std::size_t size, const char* fmt, ...)
    __attribute__((format(printf, 3, 4)));

void notify_observers(bool notify, const std::vector<kel_obj*>& list);
bool observer_is_destroyed(kel_obj* obj);
void bind_cell_to_obj(kel_obj* obj, DataCellBase* cell);

// Developer self-test of the cell machinery (called by nothing in the instrument).
void data_io_test();

// Forgets every registration and the loaded flag, as at program start. Only for
// simulating a restart in one process; the caller destroys the old cells itself.
void sys_param_reset_for_restart();
