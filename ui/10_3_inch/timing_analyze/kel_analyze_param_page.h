#pragma once
// The base of the timing-analysis limit pages: a page over its Menu.txt section whose
// load_defaults restores its analyzer's standard limits (the parameter page's Default button).
#include "widgets/kel_page.h"

class kel_analyze_param_page : public kel_page {
public:
    kel_analyze_param_page(kel_obj* parent, const char* menu_name) : kel_page(parent, menu_name) {}
    virtual void load_defaults() {}
};
