#pragma once
// The search's answers stacked on the acquisition core's links (core_init installs them):
// one search pass after every read while the acquisition runs.
void search_after_read();

template <class Base>
class WithSearchAcqLinks : public Base {
public:
    void search_update() override {
        Base::search_update();
        search_after_read();
    }
};
