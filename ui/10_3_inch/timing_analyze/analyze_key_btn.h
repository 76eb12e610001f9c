#pragma once
// The push button of the timing-analysis windows: the plain key face with a caption (the
// default button face is a switch whose knob covers the caption).
#include <cstdint>

class kel_btn;
class kel_obj;

kel_btn* analyze_key_btn(kel_obj* parent, const char* text, int16_t width);
