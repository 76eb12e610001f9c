#include "SearchLayers.h"

#include "search_mark.h"

void search_after_read() {
    if (search_mark* m = search_mark::get_instance())
        m->refresh();
}
