#pragma once
// The trigger's answers to the vertical and horizontal controllers: after a channel's scale
// or position changes its trigger levels are recomputed from their voltages, and after any
// scale or position change the trigger zones are reprogrammed while one is on. Mixins, so
// that other parts stack their answers on the same links:
// `set_y_links(new WithTriggerYLinks<WithSomethingY<YLinks>>())`.
#include "core/trigger/TriggerControl.h"
#include "core/horizontal/XLinks.h"
#include "core/vertical/YLinks.h"

// The controller the links answer for; null means the process's one.
class TriggerLinkTarget {
public:
    void use_trigger_controller(TriggerControl* tc) { tc_ = tc; }

protected:
    TriggerControl* trigger() const { return tc_ ? tc_ : get_trigger_controller(); }

private:
    TriggerControl* tc_ = nullptr;
};

template <class Base = YLinks>
class WithTriggerYLinks : public Base, public TriggerLinkTarget {
public:
    void update_trigger_position(int id) override {
        if (TriggerControl* tc = trigger())
            tc->update_trigger_position(id, 0);
    }
    void update_trigger_area(int id) override {
        if (TriggerControl* tc = trigger())
            tc->update_trigger_area(id);
    }
};

template <class Base = XLinks>
class WithTriggerXLinks : public Base, public TriggerLinkTarget {
public:
    void update_trigger_area() override {
        if (TriggerControl* tc = trigger())
            tc->update_trigger_area(-1);
    }
};
