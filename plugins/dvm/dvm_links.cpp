#include "plugins/dvm/dvm_links.h"

DvmLinks& dvm_links() {
    static DvmLinks l;
    return l;
}
