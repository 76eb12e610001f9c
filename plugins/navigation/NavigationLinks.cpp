#include "NavigationLinks.h"

NavigationLinks& navigation_links() {
    static NavigationLinks l;
    return l;
}
