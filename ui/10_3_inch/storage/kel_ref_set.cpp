#include "ui/10_3_inch/storage/kel_ref_set.h"

#include "core/vertical/YControl.h"
#include "data/lvgl_interface/kel_btn.h"
#include "ui/10_3_inch/channel/kel_ch_color.h"
#include "ui/10_3_inch/channel/kel_ch_label.h"
#include "ui/10_3_inch/channel/kel_ch_label_en.h"
#include "ui/10_3_inch/storage/kel_ch_scale_ref.h"
#include "ui/10_3_inch/channel/kel_ch_switch.h"
#include "ui/10_3_inch/storage/kel_ch_zero_pos_ref.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn_title.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "widgets/kel_one_check_btns.h"
#include "widgets/kel_page.h"
#include "plugins/storage/kel_ref_control.h"
#include "ui/10_3_inch/storage/kel_ref_export_view.h"
#include "ui/10_3_inch/storage/kel_ref_recall_view.h"
#include "data/lvgl_interface/kel_label.h"
#include "widgets/kel_text_edit.h"
#include "toolkit/lvgl.h"
#include "plugins/storage/ref_wave_jobs.h"
#include "usr_lib/window_services.h"

#include <algorithm>
#include <string>

namespace {

constexpr int16_t kWidth = 735, kHeight = 330;
constexpr int kFirstRef = 8, kLastRef = 11;
constexpr int16_t kAppX = 145, kAppY = 130;

std::vector<kel_ref_set*>& open_list() {
    static std::vector<kel_ref_set*> list;
    return list;
}

kel_img_set ref_pictures(const char* state) {
    const std::string d = "/run/media/mmcblk0p7/oscillograph/picture_suc/channel/ref/ref_";
    return {d + state + ".png", d + state + "_hold.png", d + state + "_hov.png"};
}

YModel* ref_model(int ch) {
    YControl* y = get_y_controller();
    return y ? y->get_model(ch) : nullptr;
}

} // namespace

kel_ref_set* kel_ref_set::open_window() { return open_list().empty() ? nullptr : open_list().front(); }

void kel_ref_set::close_open() {
    if (kel_ref_set* w = open_window()) {
        auto& l = open_list();
        l.erase(std::remove(l.begin(), l.end(), w), l.end());
        w->close();
    }
}

kel_ref_set* open_ref_set(kel_obj* parent, int channel) {
    if (kel_ref_set* w = kel_ref_set::open_window())
        return w;
    if (channel < kFirstRef || channel > kLastRef)
        return nullptr;
    return new kel_ref_set(parent, channel);
}

void toggle_ref_app() {
    if (kel_ref_set::open_window()) {
        kel_ref_set::close_open();
        return;
    }
    open_ref_set(gScreen(), kFirstRef);
}

kel_ref_set::kel_ref_set(kel_obj* parent, int ch)
    : kel_window(parent, kWindowTitleHeight, "REF", true, true, true), channel(ch) {
    set_size(kWidth, kHeight);
    // The same place whichever opens it (the launcher, a REF tile, a REF trace's window).
    set_pos(kAppX, kAppY);
    kel_obj* bg = background ? static_cast<kel_obj*>(background) : this;
    const int n = fill_options(0);
    const std::vector<const char*> captions(option_texts, option_texts + n);
    selector = new kel_one_check_btns(bg, n, 0, true);
    selector->set_btn_width(80);
    selector->set_all_btn_images(ref_pictures("on"), ref_pictures("off"));
    selector->add_text(captions.data(), n);
    selector->set_pos(5, 5);
    selector->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_ref_set::on_selector);
    selector->update_layout();
    page = new kel_page(bg, "REF");
    page->set_pos(selector->get_x(), static_cast<int16_t>(selector->get_y2() + 20));

    open_list().push_back(this);
    kel_ref_control::instance().bind_data_source(this);
    add_event(get_event_update(), this, &kel_ref_set::on_update);
    sync_source();
    selector->set_selected(channel - kFirstRef);
    rebuild_page();
    set_exclude(5, false);
    enable_title_drag();
}

kel_ref_set::~kel_ref_set() {
    auto& l = open_list();
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

void kel_ref_set::on_delete(kas_event_t* e) {
    // However the window goes (close button, tile, main screen), its two helpers go with it.
    auto& l = open_list();
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
    close_ref_export();
    close_ref_recall();
    kel_window::on_delete(e);
}

void kel_ref_set::on_help() {
    if (const auto& f = get_help_services().open_help)
        f("REF");
}

void kel_ref_set::bind_channel() {
    if (bound_channel == channel)
        return;
    if (YModel* m = bound_channel >= 0 ? ref_model(bound_channel) : nullptr)
        m->unbind_active(this);
    if (YModel* m = ref_model(channel))
        m->bind_active(this);
    bound_channel = channel;
}

void kel_ref_set::set_channel(int ch) {
    if (ch < kFirstRef || ch > kLastRef)
        return;
    channel = ch;
    selector->set_selected(ch - kFirstRef);
    rebuild_page();
}

void kel_ref_set::on_selector(kas_event_t*) {
    const int i = selector->get_selected();
    if (i < 0)
        return;
    channel = i + kFirstRef;
    rebuild_page();
}

void kel_ref_set::rebuild_page() {
    const int16_t x = page->get_x(), y = page->get_y();
    page->close();
    kel_obj* bg = background ? static_cast<kel_obj*>(background) : this;
    page = new kel_page(bg, "REF");
    page->set_pos(x, y);
    // As wide as the window leaves right of the page, with the same margin on both sides.
    page->set_size(static_cast<int16_t>(kWidth - 2 * x), static_cast<int16_t>(kHeight - kWindowTitleHeight - y));
    build_page();
    bind_channel();
    update_enable();
    sync_source();
}

void kel_ref_set::build_page() {
    const auto ch = static_cast<uint8_t>(channel);
    on_off = new kel_ch_switch(page, page_row_caption(page, 1), 0, ch);
    on_off->set_pos(10, 10);
    on_off->update_layout();

    const std::vector<const char*> items = page_row_options(page, 2);
    source = new kel_drop_btn_title(page, page_row_caption(page, 2), static_cast<int>(items.size()), items.data(), 0,
                                    140, 2);
    source->set_pos(kWidth / 2, on_off->get_y());
    source->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_ref_set::on_source);
    source->update_layout();

    save_btn = new kel_btn(page);
    save_btn->set_text(page_row_caption(page, 3));
    // The picture stretched to the caption's width (set_width would cut its right edge off).
    save_btn->set_img_width(static_cast<int16_t>(save_btn->get_text_width() + 20));
    save_btn->set_pos(static_cast<int16_t>(source->get_x2() + 10), source->get_y());
    save_btn->add_event(LV_EVENT_CLICKED, this, &kel_ref_set::on_save);

    export_btn = new kel_btn(page);
    export_btn->set_text(page_row_caption(page, 4));
    export_btn->set_pos(on_off->get_x(), static_cast<int16_t>(on_off->get_y2() + 20));
    export_btn->add_event(LV_EVENT_CLICKED, this, &kel_ref_set::on_export);
    export_btn->update_layout();

    recall_btn = new kel_btn(page);
    recall_btn->set_text(page_row_caption(page, 5));
    recall_btn->set_pos(source->get_x(), export_btn->get_y());
    recall_btn->add_event(LV_EVENT_CLICKED, this, &kel_ref_set::on_recall);

    scale = new kel_ch_scale_ref(page, page_row_caption(page, 7), ch, 0);
    scale->set_pos(export_btn->get_x(), static_cast<int16_t>(export_btn->get_y2() + 20));
    scale->update_layout();
    position = new kel_ch_zero_pos_ref(page, page_row_caption(page, 8), ch, 0);
    position->set_pos(source->get_x(), scale->get_y());

    label_en = new kel_ch_label_en(page, page_row_caption(page, 9), 0, ch);
    label_en->set_pos(scale->get_x(), static_cast<int16_t>(scale->get_y2() + 20));
    label_en->update_layout();
    label = new kel_ch_label(page, page_row_caption(page, 10), 160, 0, ch);
    label->set_pos(kWidth / 2, label_en->get_y());
    label->update_layout();
    color = new kel_ch_color(page, ch);
    place_color_button();
}

void kel_ref_set::place_color_button() {
    // The colour button sits 20 px right of the label box, as wide as its caption needs. When
    // the page has not that much room left, the label box gives up what is missing (a channel
    // label is a few characters), so the button is never cut at the window's edge.
    constexpr int16_t kGap = 20, kRightMargin = 5;
    const int16_t need = std::max<int16_t>(color->get_width(), static_cast<int16_t>(color->get_text_width() + 20));
    const int16_t room = static_cast<int16_t>(page->get_width() - kRightMargin - (label->get_x2() + kGap));
    if (need > room && label->edit) {
        label->edit->set_width(static_cast<int16_t>(label->edit->get_width() - (need - room)));
        label->update_layout();
    }
    color->set_img_width(need);
    if (color->get_label())
        color->get_label()->center();
    color->set_pos(static_cast<int16_t>(label->get_x2() + kGap), label_en->get_y());
}

void kel_ref_set::update_enable() {
    const bool off = !ref_holds_data(channel);
    for (kel_widget* w : std::initializer_list<kel_widget*>{scale, position, label, on_off, label_en})
        if (w)
            w->set_disabled(off);
    if (color)
        color->set_disabled(off);
    // A Save or a recall marks the data valid after it set the scale: the texts follow here.
    if (scale)
        scale->refresh();
    if (position) {
        position->refresh();
        position->update_keybord_param();
    }
}

void kel_ref_set::sync_source() {
    if (source)
        source->set_selected(kel_ref_control::instance().get_data_source());
}

void kel_ref_set::on_source(kas_event_t*) {
    const int i = source->get_selected();
    if (i >= 0)
        kel_ref_control::instance().set_data_source(static_cast<uint8_t>(i), true);
}

void kel_ref_set::copy_source_to_ref() {
    const int src = kel_ref_control::instance().get_data_source();
    const int ref = channel;
    // The copy writes the reference's acquisition record: the acquisition thread does it.
    post_ref_job([src, ref] { return copy_channel_to_ref(src, ref); }, nullptr, "ref_copy", kPromptRefSaveFail);
}

void kel_ref_set::on_export(kas_event_t*) { toggle_ref_export(gScreen()); }

void kel_ref_set::on_recall(kas_event_t*) { toggle_ref_recall(gScreen(), channel); }
