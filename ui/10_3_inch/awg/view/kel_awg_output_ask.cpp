#include "kel_awg_output_ask.h"

kel_awg_output_ask::kel_awg_output_ask(kel_obj* parent, uint8_t ch) : kel_awg_output_am(parent, ch, "ASK") {}
