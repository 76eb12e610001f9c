#pragma once
// The sysfs GPIO lines ("/sys/class/gpio"): export and value go through the shell as one
// echo each, unexport and direction are written as files. None of them reports a result:
// the callers drive reset and select lines and go on whatever happens.
void gpio_export(int pin);
void gpio_set_val(int pin, int value);
void gpio_unexport(int pin);
void gpio_direction(int pin, int output);
