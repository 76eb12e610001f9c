#include "data/language/product_language.h"

#include "runtime_utils/PrivateConfig.h"

int product_language_hidden(const char* display_name) {
    if (!display_name)
        return PrivateConfig::kDefault;
    return PrivateConfig::instance().get_language_state(display_name);
}
