#pragma once
// The LIN, CAN, CAN FD, CAN XL and ARINC 429 views' places in the view factory.
#include "ui/10_3_inch/trigger/trigger_views.h"

void register_trigger_bus_views(std::array<trigger_view_maker, kTriggerViewCodes>& makers);
