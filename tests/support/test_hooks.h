#pragma once
// A test's stand-ins for hooks between subsystems, put in through the program's hook registry
// (owner "test") and taken out again, newest first, when the object goes: every hook then holds
// what it held before the test. A stand-in for a hook the program leaves empty on purpose shows
// as a problem of the registry, so a test cannot answer what the real program never does.
//
//   osc::test::TestHooks fakes;
//   fakes.install(calibration_links().redraw, [&] { ++redraws; });
//
// The registry lives in osc_runtime_utils, which a test program using this links.
#include "runtime_utils/HookRegistry.h"

#include <functional>
#include <typeinfo>
#include <utility>
#include <vector>

namespace osc::test {

class TestHooks {
public:
    explicit TestHooks(HookRegistry& registry = hook_registry()) : registry_(registry) {}
    ~TestHooks() { restore(); }
    TestHooks(const TestHooks&) = delete;
    TestHooks& operator=(const TestHooks&) = delete;

    // `hook` answers with `fake` until restore() (or the end of this object). `hook` is a
    // std::function or a plain function pointer member of a hook struct.
    template <class H, class Fake>
    void install(H& hook, Fake&& fake) {
        H saved = std::move(hook);
        hook = H(std::forward<Fake>(fake));
        registry_.install_fake(&hook, typeid(H).name());
        undo_.push_back([this, &hook, saved]() mutable {
            hook = std::move(saved);
            registry_.withdraw_fake(&hook);
        });
    }
    // A link stack of the test's own (`fake`, usually a layer over the program's layers it
    // keeps) in place of the installed one, through the stack's setter and getter; the
    // stack installed before comes back after.
    template <class L, class Fake>
    void install_links(void (*set)(L*), L& (*get)(), Fake& fake) {
        L* previous = &get();
        set(&fake);
        const void* where = reinterpret_cast<const void*>(set);
        registry_.install_fake(where, layer_name(typeid(L)) + " by " + layer_name(typeid(Fake)));
        undo_.push_back([this, set, previous, where] {
            set(previous);
            registry_.withdraw_fake(where);
        });
    }
    // Empties `hook` for the test (a hook whose owner is not part of the test program).
    template <class H>
    void clear(H& hook) {
        install(hook, H{});
    }
    // Puts every hook back, newest stand-in first.
    void restore() {
        while (!undo_.empty()) {
            std::function<void()> u = std::move(undo_.back());
            undo_.pop_back();
            u();
        }
    }

private:
    HookRegistry& registry_;
    std::vector<std::function<void()>> undo_;
};

} // namespace osc::test
