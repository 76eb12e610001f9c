// :WAVeform:DAT?: a channel's record (or every open channel's, or the digital channels') as the
// waveform file the storage writes, packed into one block.
#include "plugins/scpi/scpi_cmd/scpi_cmd_waveform_file.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/acquire/AcquireControl.h"
#include "core/logic_analyzer/Logic_Analyzer_System.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YModel.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_record_common.h"
#include "plugins/scpi/parser/scpi_dispatch.h"
#include "plugins/scpi/parser/scpi_error.h"
#include "plugins/scpi/scpi_app/scpi_main_lock.h"
#include "plugins/scpi/scpi_app/scpi_port.h"
#include "plugins/scpi/parser/scpi_reply.h"
#include "plugins/storage/wave_file.h"

using namespace scpi_record_cmd;

namespace {

constexpr std::size_t kFileImageLimit = 4u << 20;
constexpr int kFileAll = 25;
constexpr int kFileDigital = 16;

YModel* ymodel(int ch) {
    YControl* y = get_y_controller();
    return y && ch >= 0 && ch <= 15 ? y->get_model(ch) : nullptr;
}

Logic_Analyzer_System* la_system() { return logic_analyzer_system_instance(); }

// One channel's record of the file image: the 96-byte descriptor and its compressed samples.
bool append_channel(std::vector<std::uint8_t>& image, int ch, const ChannelParam& param) {
    WF_DataHead desc = WF_DataHead::for_dat(ch);
    desc.bytes[1] = 1;
    std::vector<std::uint8_t> block;
    if (ch == kFileDigital) {
        Logic_Analyzer_System* la = la_system();
        Logic_Analyzer_Control* lac = la ? la->get_controller() : nullptr;
        if (!la || !lac)
            return false;
        desc.bytes[2] = 262 & 0xFF;
        desc.bytes[3] = 262 >> 8;
        desc.bytes[33] = lac->get_sort_mode(0);
        std::uint16_t mask = 0;
        for (int j = 0; j < 16; ++j)
            if (lac->get_channel_active(0, j))
                mask = static_cast<std::uint16_t>(mask | (1u << j));
        desc.bytes[34] = static_cast<std::uint8_t>(mask);
        desc.bytes[35] = static_cast<std::uint8_t>(mask >> 8);
        const auto count = static_cast<std::size_t>(std::clamp<std::int64_t>(param.depth, 0, LA_DISPLAY_WORDS));
        if (count && !gen_wave_data(block, la->display_words(false), count, desc))
            return false;
    } else {
        AcquireControl* ctl = get_acquire_controller();
        const float* wave = ctl ? ctl->get_main_wave_buffer(ch) : nullptr;
        if (!wave)
            return false;
        const auto count = static_cast<std::size_t>(std::clamp<std::int64_t>(param.depth, 0, AcquireModel::kWaveBufferPoints));
        if (count && !gen_wave_data(block, wave, count, desc))
            return false;
    }
    image.insert(image.end(), desc.bytes, desc.bytes + kWfDataHeadSize);
    image.insert(image.end(), block.begin(), block.end());
    return image.size() <= kFileImageLimit;
}

} // namespace

int scpi_waveform_DAT(scpi_context_t* ctx, int op, scpi_value_t*) {
    if (op != 0)
        return -1;
    if (!count_is(ctx, 1))
        return -1;
    int which = 0;
    if (!read_enum(ctx, &which))
        return -1;
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    AcquireControl* ctl = get_acquire_controller();
    if (!ctl)
        return -1;
    std::vector<int> channels;
    WaveFileHead head;
    if (which >= 0 && which <= 3) {
        channels.push_back(which);
    } else if (which == kFileAll) {
        for (int ch = 0; ch < 4; ++ch)
            if (YModel* m = ymodel(ch); m && m->get_active())
                channels.push_back(ch);
    } else if (which == kFileDigital) {
        channels.push_back(kFileDigital);
    } else {
        scpi_error_push(ctx, kErrDataOutOfRange);
        return -1;
    }
    for (int ch : channels) {
        if (ch == kFileDigital) {
            Logic_Analyzer_System* la = la_system();
            if (!la)
                return -1;
            head_init(head, ch, la->display_mapping(false));
        } else {
            head_init(head, ch, *ctl->get_main_data_info(ch));
        }
    }
    const std::string text = gen_wave_head(head, static_cast<std::uint8_t>(head.channels.size()), false);
    std::vector<std::uint8_t> image(text.begin(), text.end());
    for (std::size_t i = 0; i < channels.size(); ++i)
        if (!append_channel(image, channels[i], head.channels[i]))
            return -1;
    std::vector<std::uint8_t> packed;
    if (compress_block(packed, image.data(), image.size()) == 0)
        return -1;
    char* out = scpi_block_begin(ctx, packed.size());
    if (!out)
        return -1;
    std::memcpy(out, packed.data(), packed.size());
    return scpi_block_end(ctx, packed.size(), true);
}
