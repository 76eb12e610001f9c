#include "plugins/search/SearchLayers.h"

#include "plugins/search/search_mark.h"

void search_after_read() {
    if (search_mark* m = search_mark::get_instance())
        m->refresh();
}
