#include "data/lvgl_interface/kel_deferred.h"

#include <utility>

#include "data/lvgl_interface/kel_obj.h"
#include "toolkit/lvgl.h"

kel_deferred::kel_deferred(std::function<void()> step) : state_(std::make_shared<State>()) {
    state_->step = std::move(step);
}

kel_deferred::kel_deferred(kel_obj* owner, std::function<void()> step) : kel_deferred(std::move(step)) {
    state_->owner = owner;
}

kel_deferred::~kel_deferred() { state_->alive = false; }

void kel_deferred::request() {
    if (state_->pending)
        return;
    state_->pending = true;
    lv_async_call(&kel_deferred::run, new std::shared_ptr<State>(state_));
}

void kel_deferred::cancel() {
    if (!state_->pending)
        return;
    state_->alive = false;
    auto fresh = std::make_shared<State>();
    fresh->step = std::move(state_->step);
    fresh->owner = state_->owner;
    state_ = std::move(fresh);
}

void kel_deferred::run(void* keep) {
    auto* held = static_cast<std::shared_ptr<State>*>(keep);
    std::shared_ptr<State> s = std::move(*held);
    delete held;
    s->pending = false;
    if (!s->alive || !s->step)
        return;
    if (s->owner && !s->owner->obj)
        return; // the owner's object was deleted: it has nothing left to refresh
    s->step();
}
