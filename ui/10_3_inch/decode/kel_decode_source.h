#pragma once
// The source choice of one signal line of the active bus ("active_bus_id": a decode bus or the
// search engine's entry 4): CH1..CH4, and D0..D15 while allowed and the logic analyzer is on.
// It binds itself to "[%d]decode_src" of every entry and follows it.
#include "widgets/kel_source.h"

#include <cstdint>

class kel_decode_source : public kel_source {
public:
    kel_decode_source(kel_obj* parent, const char* caption, bool digital, int line, bool extra);
    kel_decode_source(kel_obj* parent, const char* caption, std::uint16_t width, bool digital, int line, bool extra);

    std::int16_t line = 0;
    std::int16_t bus = 0;
    std::uint8_t digital_allowed = 0;

private:
    void init();
    void cb_changed(kas_event_t*);
    void cb_src_update(kas_event_t*);
};
