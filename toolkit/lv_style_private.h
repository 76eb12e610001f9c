#pragma once
// Bookkeeping of styles that only the toolkit itself uses.
#include "toolkit/lv_style.h"

// A style keeps in its spare word a bit per property id modulo 16 that one of its entries
// carries: a look-up passes over a style without the property's bit without reading its
// entries.
inline uint16_t _lv_style_prop_bit(lv_style_prop_t prop) {
    return (uint16_t)(1u << (prop & 15));
}
inline bool _lv_style_may_hold(const lv_style_t* style, lv_style_prop_t prop) {
    return style && (style->reserved & _lv_style_prop_bit(prop));
}

// A count that grows at every change of a style's properties, of the styles an object uses,
// of an object's state or of its parent: what was worked out from the styles at one count
// still holds while the count stays.
uint32_t _lv_style_generation();
void _lv_style_mark_changed();
