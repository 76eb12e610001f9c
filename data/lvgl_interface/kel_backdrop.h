#pragma once
// The full-screen grey backdrop on the top layer that holds a window built without a parent and
// swallows the touches around it.
#include <cstdint>

class kel_obj;

// The backdrop's wrapper; opa 0 leaves the screen below visible.
kel_obj* make_top_backdrop(uint8_t opa);
