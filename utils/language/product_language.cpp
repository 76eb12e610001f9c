#include "product_language.h"

// The product configuration's language table is not part of this build yet: every
// language counts as not listed, so none is hidden.
int product_language_hidden(const char* display_name) {
    (void)display_name;
    return 2;
}
