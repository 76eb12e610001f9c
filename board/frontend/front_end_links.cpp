#include "board/api/FrontEndLinks.h"

FrontEndLinks& front_end_links() {
    static FrontEndLinks links;
    return links;
}
