#include "core/counter/counter_links.h"

CounterLinks& counter_links() {
    static CounterLinks l;
    return l;
}
