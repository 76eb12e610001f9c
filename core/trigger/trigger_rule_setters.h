#pragma once
// Setters that carry rules of their own and are written by hand (TriggerTypeRules.cpp and
// TriggerRules.cpp); the generated accessor family of TriggerControl leaves exactly these
// setters out, and keeps their getters, binds and unbinds.
//
// To hand-write another one, add a line "#define TRIG_OWN_SETTER_<cell id> ~, 1".

// Time-width pairs: one bound moved past the other drags the other along.
#define TRIG_OWN_SETTER_slope_time_width ~, 1
#define TRIG_OWN_SETTER_runt_time_width ~, 1
#define TRIG_OWN_SETTER_delay_time_width ~, 1
#define TRIG_OWN_SETTER_duration_time_width ~, 1
// Extremum cells: command 11 only for a value the cell took; the timeout and the
// threshold also correct the value first.
#define TRIG_OWN_SETTER_extremum_polarity ~, 1
#define TRIG_OWN_SETTER_extremum_timeout ~, 1
#define TRIG_OWN_SETTER_extremum_filter_en ~, 1
#define TRIG_OWN_SETTER_extremum_filter_level ~, 1
#define TRIG_OWN_SETTER_extremum_threshold ~, 1

// Bus cells whose setters print a trace line first (TriggerTypeRules.cpp).
#define TRIG_OWN_SETTER_can_bit_rate ~, 1
#define TRIG_OWN_SETTER_flexray_indicator_bit ~, 1
#define TRIG_OWN_SETTER_flexray_indicator_bit_mask ~, 1
// SENT: the compared nibbles never exceed the nibbles of a frame.
#define TRIG_OWN_SETTER_sent_half_byte_cnt ~, 1
#define TRIG_OWN_SETTER_sent_byte_num ~, 1

// Per-trigger cells of set 0 (TriggerRules.cpp): the type resets what it makes meaningless,
// the coupling and the sweep are replaced where the hardware or the acquisition cannot
// follow.
#define TRIG_OWN_SETTER_trigger_type ~, 1
#define TRIG_OWN_SETTER_trigger_coupling ~, 1
#define TRIG_OWN_SETTER_trigger_mode ~, 1

// Cells whose getter has another name (declared and written by hand in TriggerControl):
// the error kind of the FlexRay trigger is kept in "flexray_frame_id".
#define TRIG_OWN_GETTER_flexray_frame_id ~, 1

// TRIG_UNLESS_OWN_SETTER(id, code...) expands to the code unless TRIG_OWN_SETTER_<id> is
// defined above: the marker's "~, 1" shifts a 1 into the second argument position.
#define TRIG_OWN_ARG2_(a, b, ...) b
#define TRIG_OWN_ARG2(...) TRIG_OWN_ARG2_(__VA_ARGS__)
#define TRIG_OWN_IS(id) TRIG_OWN_ARG2(TRIG_OWN_SETTER_##id, 0, ~)
#define TRIG_OWN_CAT_(a, b) a##b
#define TRIG_OWN_CAT(a, b) TRIG_OWN_CAT_(a, b)
#define TRIG_OWN_WHEN_0(...) __VA_ARGS__
#define TRIG_OWN_WHEN_1(...)
#define TRIG_UNLESS_OWN_SETTER(id, ...) TRIG_OWN_CAT(TRIG_OWN_WHEN_, TRIG_OWN_IS(id))(__VA_ARGS__)
#define TRIG_OWN_GETTER_IS(id) TRIG_OWN_ARG2(TRIG_OWN_GETTER_##id, 0, ~)
#define TRIG_UNLESS_OWN_GETTER(id, ...) TRIG_OWN_CAT(TRIG_OWN_WHEN_, TRIG_OWN_GETTER_IS(id))(__VA_ARGS__)
