#pragma once
// The math channel boxes (scale and position) bind to the math settings their value and unit
// depend on, and cover their field with a label that shows the value with the expression's unit.
#include <string>

class kel_label;
class kel_obj;

// Binds box to the math channel's source, operation, expression-unit and type cells and
// returns the label laid over field.
kel_label* attach_math_unit_label(kel_obj* box, kel_obj* field, int math_channel);
// The unit text an expression channel's values take after them: its expression's unit, when the
// channel shows no unit of its own (a channel that a power analysis set up carries one, and its
// values would read "1.00VV"); empty otherwise.
std::string math_expression_suffix(int math_channel);
// The label: the field's text, and the expression's unit after it for an expression channel.
void show_math_unit(kel_label* label, const char* field_text, int math_channel);
