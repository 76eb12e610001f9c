#pragma once
// The cells of the navigation marks that windows, remote commands and the speed indicator
// bind to, the text rows of the mark list, and the entry points of the mark set window.
#include "data/sys_param/DataCellIO.h"
#include "runtime_utils/Singleton_template.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class kel_obj;

struct mark_row {
    std::string index;
    std::string time;
};

struct MarkModel;

class MarkControl : public Singleton_template<MarkControl> {
public:
    static constexpr std::uint16_t kMaxIndex = 1250;

    // Creates the mark list (MarkSystem::create) and the cells; once, before the settings load.
    void init();
    bool has_model() const { return model_ != nullptr; }

    std::vector<mark_row> get_rows() const;
    // Column 0 the index text, 1 the time text; anything else "".
    std::string get_row_text(std::size_t row, int column) const;
    void refresh_rows();

    void set_mark_index(int value, bool notify);
    void set_mark_play_status(bool on, bool notify);

    std::uint8_t get_mark_update_flag();
    std::uint8_t get_mark_list_switch();
    std::uint8_t get_mark_speed();
    std::uint8_t get_mark_play_mode();
    std::uint8_t get_mark_play_direction();
    std::uint8_t get_mark_play_status();
    std::uint16_t get_mark_index();
    void set_mark_update_flag(std::uint8_t v, bool notify);
    void set_mark_list_switch(std::uint8_t v, bool notify);
    void set_mark_speed(std::uint8_t v, bool notify);
    void set_mark_play_mode(std::uint8_t v, bool notify);
    void set_mark_play_direction(std::uint8_t v, bool notify);
    // Every mark setting (switch, speed, play mode, direction, status) back to its default.
    void reset_settings(bool notify);

    // By cell name ("mark_index", ...); -1 for an unknown name.
    int bind(const char* cell, kel_obj* o);
    int unbind(const char* cell, kel_obj* o);

private:
    friend class Singleton_template<MarkControl>;
    MarkControl();
    ~MarkControl() override;

    MarkModel* model_ = nullptr;  // lives for the process: cells are never destroyed
    mutable std::mutex rows_mtx_;
    std::vector<mark_row> rows_;
};

// A mark time (ps) as the mark list shows it ("1.5ns", "-20us").
std::string mark_time_text(double ps);

// The mark set window's entry points (UI thread: each hands its change to the acquisition
// thread); remote commands, already under "mtxMainThread", call MarkSystem directly.
void mark_add(void*);
void mark_delete(void*);
void mark_clear(void*);
void mark_prev(void*);
void mark_next(void*);
void mark_last(void*);
void mark_first(void*);
void mark_goto(int index);
int mark_count(void*);
// The default setup's reset: playing stops, the settings go back to their defaults (notified)
// and the list and its current mark are emptied. Runs on the caller's thread, like a remote
// command.
void clear_marks();
