#include "board/channel/front_end_tuning.h"

FrontEndTuning& front_end_tuning() {
    static FrontEndTuning tuning{};
    return tuning;
}
