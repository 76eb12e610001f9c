#pragma once
// A step run on the next pass of the UI timer instead of inside a cell notification. Updates
// arrive with "DataCellBase::mtx" held, which ranks after the UI lock that closing an object
// takes and after the waveform windows' locks that a readout takes; work of that kind waits for
// the timer. Requests made before the pass run the step once; nothing runs once the owner (and
// with it this object) is gone.
//
// A step that works on its owner's objects names that owner: the step does not run once the
// owner's toolkit object is deleted, even though the owner itself is only destroyed at the end
// of the UI cycle (a window closed earlier in the same pass of the timer).
#include <functional>
#include <memory>

class kel_obj;

class kel_deferred {
public:
    // A step that touches no object of its own (it reaches windows through their instance
    // records, which are cleared when they close).
    explicit kel_deferred(std::function<void()> step);
    kel_deferred(kel_obj* owner, std::function<void()> step);
    ~kel_deferred();
    kel_deferred(const kel_deferred&) = delete;
    kel_deferred& operator=(const kel_deferred&) = delete;

    void request();
    // A requested step that has not run yet does not run.
    void cancel();
    bool pending() const { return state_->pending; }

private:
    struct State {
        std::function<void()> step;
        kel_obj* owner = nullptr; // read only while alive
        bool pending = false;
        bool alive = true;
    };
    static void run(void* keep);
    std::shared_ptr<State> state_;
};
