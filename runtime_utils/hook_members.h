#pragma once
// A link struct names its own hooks, beside its members, in a static member template that the
// hook report instantiates (runtime_utils/HookRegistry.h):
//
//   struct RecordLinks {
//       std::function<bool()> scan_running;
//       std::function<long long()> now_us;
//
//       template <class G>
//       static void hooks(G& g) {
//           using S = RecordLinks;
//           OSC_FILLS(scan_running);
//           OSC_FILLS_NOT(now_us, "a seam for tests: empty, the pacing reads the platform clock");
//       }
//   };
//
// OSC_FILLS for a member its filler must fill, OSC_FILLS_NOT for one left empty on purpose (the
// reason says why the empty answer is the truth), OSC_FILLS_DATA for a member that is no hook.
// The report compares the struct's size with what hooks() names, so a member added to the
// struct and not to hooks() is caught at start-up. The registry row of the struct names only
// the struct, its holder and the function that fills it.
// The macros expand inside the struct, where G is only named, so this header stays small.
#include <typeinfo>

#define OSC_FILLS(m) g.hook(#m, &S::m)
#define OSC_FILLS_NOT(m, why) g.empty(#m, &S::m, why)
#define OSC_FILLS_DATA(m) g.data(&S::m)
// A slot of a hook array left empty on purpose, named before the array's OSC_FILLS.
#define OSC_FILLS_NOT_SLOT(m, i, why) g.empty_slot(#m, &S::m, i, why)

// A link stack's base class names its answers the same way, in a static member template
// `answers(G& g)` with `using Stack = typename G::Stack;`: OSC_LINK for an answer a layer gives
// (the report names the layer that overrides it), OSC_LINK_EMPTY for one only the base gives,
// for the reason given.
namespace osc {
// The layer of a link stack that answers a member: the class the member is found in.
template <class C, class R, class... A>
const std::type_info& answering_class(R (C::*)(A...)) {
    return typeid(C);
}
template <class C, class R, class... A>
const std::type_info& answering_class(R (C::*)(A...) const) {
    return typeid(C);
}
} // namespace osc
#define OSC_LINK(m) g.link(#m, osc::answering_class(&Stack::m))
#define OSC_LINK_EMPTY(m, why) g.empty(#m, osc::answering_class(&Stack::m), why)
