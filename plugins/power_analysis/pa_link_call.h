#pragma once
// Calls of optional link entries: an empty entry does nothing or gives the stated answer.
#include <functional>
#include <utility>

template <typename R, typename... P, typename... A>
void pa_call(const std::function<R(P...)>& f, A&&... args) {
    if (f)
        f(std::forward<A>(args)...);
}

template <typename R, typename... P, typename D, typename... A>
R pa_ask(const std::function<R(P...)>& f, D absent, A&&... args) {
    return f ? f(std::forward<A>(args)...) : static_cast<R>(absent);
}
