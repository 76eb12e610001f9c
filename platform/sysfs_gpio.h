#pragma once
// The sysfs GPIO lines ("/sys/class/gpio"): export and value go through the shell as one
// echo each, unexport and direction are written as files. None of them reports a result:
// the callers drive reset and select lines and go on whatever happens.
//
// The pins are 16-bit: these are overloads of their own beside the upgrade engine's
// int-pin forms of the same names (gpio_platform.h), which report 0 or -1 and skip a line
// that is already exported. With int pins both would be one symbol, defined twice in any
// program that links the two.
#include <cstdint>

void gpio_export(std::uint16_t pin);
void gpio_set_val(std::uint16_t pin, int value);
void gpio_unexport(std::uint16_t pin);
void gpio_direction(std::uint16_t pin, int output);
