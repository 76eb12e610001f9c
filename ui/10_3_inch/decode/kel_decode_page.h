#pragma once
// The base of the protocol pages of the DECODE window: the page's Menu.txt section, its
// captions and choice texts by entry ("without menu", two "menu error" choices when missing).
#include "kel_page.h"

#include <cstdint>
#include <vector>

class DecodeControl;
class kel_decode_page;

class kel_decode_page : public kel_page {
public:
    kel_decode_page(kel_obj* parent, const char* menu_name);

    const char* item_caption(int k) const;
    std::vector<const char*> item_options(int k) const;
    // The bus being edited ("decode_bus_id").
    int edited_bus() const;

protected:
    DecodeControl* ctl = nullptr;
};


// Makes the page of a decode type on the window's background.
using decode_page_factory = kel_decode_page* (*)(kel_obj* parent);
// Registers the page of a decode type 0..14.
void register_decode_page(int type, decode_page_factory make);
// The page of a type (a type outside 0..14 has the UART page); null while none is registered.
decode_page_factory decode_page_for(int type);
// Registers the pages of this folder.
void register_decode_pages();
