#pragma once
// Page 1 of the timing-analysis window: the limit page of the selected analyzer with the
// Import, Export and Default buttons below it.
#include <cstdint>

#include "widgets/kel_page.h"

class kel_analyze_param_export;
class kel_analyze_param_import;
class kel_analyze_param_page;
class kel_btn;

class kel_analyze_param : public kel_page {
public:
    explicit kel_analyze_param(kel_obj* parent);

    kel_analyze_param_page* limits = nullptr;
    kel_btn* import_btn = nullptr;
    kel_btn* export_btn = nullptr;
    kel_btn* default_btn = nullptr;
    kel_analyze_param_import* import_win = nullptr;
    kel_analyze_param_export* export_win = nullptr;
    int16_t type = 0;

private:
    void cb_import(kas_event_t*);
    void cb_export(kas_event_t*);
    void cb_default(kas_event_t*);
};
