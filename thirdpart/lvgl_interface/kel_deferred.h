#pragma once
// A step run on the next pass of the UI timer instead of inside a cell notification. Updates
// arrive with "DataCellBase::mtx" held, which ranks after the UI lock that closing an object
// takes and after the waveform windows' locks that a readout takes; work of that kind waits for
// the timer. Requests made before the pass run the step once; nothing runs once the owner (and
// with it this object) is gone.
#include <functional>
#include <memory>

class kel_deferred {
public:
    explicit kel_deferred(std::function<void()> step);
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
        bool pending = false;
        bool alive = true;
    };
    static void run(void* keep);
    std::shared_ptr<State> state_;
};
