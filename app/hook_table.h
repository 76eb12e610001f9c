#pragma once
// The list of every hook between the subsystems (see HookRegistry).
namespace osc {
class HookRegistry;
}

void describe_hooks(osc::HookRegistry& r);
