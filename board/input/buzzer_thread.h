#pragma once
// The buzzer thread and its device: it sounds the beeps BuzzerControl is asked for.
#include "board/api/BuzzerControl.h"

constexpr const char* BUZZER_DEVICE = "/dev/input/event0";

// Clears the request, starts the buzzer thread once and creates the controller.
BuzzerControl* create_buzzer_controller();
// Stops and joins the buzzer thread (exit and tests).
void stop_buzzer_thread();

void* buzzer_execute_thread(void* start_index);
