#pragma once
// The variable-gain amplifiers of the analog channels.
#include "board/api/CHANNEL_HW_INFO.h"

class VGA_Ctrl {
public:
    virtual ~VGA_Ctrl() = default;
    // Sets the channel's filter code and sends the word if it changed (two arguments unused).
    virtual void configure(int ch, int unused_a, int unused_b, int filter) = 0;
    virtual void configure_default(int ch, int x) = 0;
    virtual int reserved_entry() { return 0; }
    virtual void set_gain(int ch, const CHANNEL_HW_INFO* info) = 0;
    virtual void set_gain_max(int ch) = 0;
    virtual void set_gain_min(int ch) = 0;
};

// The process's amplifier driver; creating it needs the offset converter object first.
void vga_init();
VGA_Ctrl* get_vga();
