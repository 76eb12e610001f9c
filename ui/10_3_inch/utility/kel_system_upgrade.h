#pragma once
// The firmware-upgrade page of the UTILITY window: the packages found on USB sticks and in
// the internal storage, a local install of the one shown or an online install of the
// complete package, and the installed version of each firmware part. The installation itself
// is the upgrade model's, run by the acquisition thread; the page follows its cells.
#include <string>
#include <vector>

#include "ui/10_3_inch/utility/kel_utility.h"

class kel_btn;
class kel_cycle_bar;
class kel_file_box;
class kel_label;
class kel_msgbox;

class kel_system_upgrade : public kel_utility {
public:
    static constexpr int kRows = 6;
    static constexpr int kHiddenRow = 3;  // the power board's firmware

    explicit kel_system_upgrade(kel_obj* parent);
    ~kel_system_upgrade() override;

    void fill_versions();
    void fill_package_list();
    void local_upgrade();
    void online_upgrade();
    void on_progress();

    kel_file_box* file_box = nullptr;
    kel_btn* local_btn = nullptr;
    kel_btn* online_btn = nullptr;
    kel_btn* refresh_btn = nullptr;
    kel_label* row_titles[kRows] = {};
    kel_label* row_values[kRows] = {};
    std::vector<std::string> options;
    int upgrade_kind = 0;  // 0 local, 1 online
    kel_msgbox* question = nullptr;
    kel_cycle_bar* busy = nullptr;

private:
    void build();
    void place_rows();
    kel_msgbox* open_question();
    void show_busy();
    void close_busy();
    void cb_file_changed(kas_event_t*);
    void cb_disk_update(kas_event_t*);
    void cb_local(kas_event_t*);
    void cb_online(kas_event_t*);
    void cb_refresh(kas_event_t*);
    void cb_local_ready(kas_event_t*);
    void cb_online_ready(kas_event_t*);
    void cb_question_deleted(kas_event_t*);
    void cb_update(kas_event_t*);
    void cb_busy_end(kas_event_t*);
    void cb_busy_deleted(kas_event_t*);
};
