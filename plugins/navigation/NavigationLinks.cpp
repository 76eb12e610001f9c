#include "plugins/navigation/NavigationLinks.h"

NavigationLinks& navigation_links() {
    static NavigationLinks l;
    return l;
}
