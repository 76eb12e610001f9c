#include "ui/10_3_inch/meas/kel_meas_custom.h"

#include <algorithm>
#include <cstdio>

#include "core/acquire/AcquireControl.h"
#include "data/lvgl_interface/kel_btn.h"
#include "core/counter/kel_counter_control.h"
#include "ui/10_3_inch/meas/kel_counter_unit.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_img.h"
#include "data/lvgl_interface/kel_deferred.h"
#include "widgets/kel_dock_window.h"
#include "plugins/dvm/kel_dvm_control.h"
#include "ui/10_3_inch/meas/kel_dvm_unit.h"
#include "data/lvgl_interface/kel_label.h"
#include "ui/10_3_inch/meas/kel_meas_add.h"
#include "core/measure/kel_meas_control.h"
#include "ui/10_3_inch/meas/meas_dock_area.h"
#include "ui/10_3_inch/meas/kel_meas_unit.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "data/lvgl_interface/kel_widget.h"
#include "toolkit/lvgl.h"
#include "ui/10_3_inch/meas/meas_app_links.h"
#include "data/language/utility_basic_control.h"

namespace {

kel_meas_custom* g_area = nullptr;

constexpr const char* kPictureDir = "/run/media/mmcblk0p7/oscillograph/picture_suc/measure/";
constexpr int16_t kTitleHeight = 36;
constexpr int16_t kRowBgX = 4;
constexpr int16_t kRowBgWidth = 80;
constexpr int16_t kRowBgHeight = 46;
constexpr int16_t kStatiBgHeight = 216;
constexpr int16_t kCaptionY[2] = {5, 29};
constexpr int16_t kStatiCaptionY[5] = {53, 77, 101, 125, 149};
constexpr uint16_t kCaptionFont = 13;
constexpr int16_t kWindowOffsetY = -90;
constexpr int16_t kStatiWindowHeight = 226;
constexpr int16_t kStatiContainerHeight = 218;
constexpr int16_t kStatiDockHeight = 240;
constexpr int16_t kPlainDockBase = 450;
constexpr int kMaxTiles = kel_meas_custom::kRowTiles * kel_meas_custom::kMaxRows;

std::string picture(const char* name) { return std::string(kPictureDir) + name; }

kel_img_set picture_set(const char* base) {
    return {picture((std::string(base) + ".png").c_str()), picture((std::string(base) + "_hold.png").c_str()),
            picture((std::string(base) + "_hov.png").c_str())};
}

kel_meas_control& meas() { return kel_meas_control::instance(); }

int counter_open() { return kel_counter_control::instance().get_counter_open_num(); }
int dvm_open() { return kel_dvm_control::instance().get_dvm_open_num(); }

} // namespace

kel_meas_custom* kel_meas_custom::get_instance() { return g_area; }

kel_meas_custom* kel_meas_custom::sync_window(kel_obj* parent) {
    const bool on = meas().model() && meas().get_meas_is_on();
    if (on && !g_area) {
        g_area = new kel_meas_custom(parent);
    } else if (!on && g_area) {
        kel_meas_custom* a = g_area;
        g_area = nullptr;
        a->close();
    }
    return g_area;
}

kel_meas_custom::kel_meas_custom(kel_obj* parent)
    : kel_window(parent, kTitleHeight, "MEAS_CUSTOM", false, false, false),
      layout_step(std::make_unique<kel_deferred>(this, [this] { update_layout(); })),
      items_step(std::make_unique<kel_deferred>(this, [this] { update_items(); })),
      order_step(std::make_unique<kel_deferred>(this, [this] {
          update_order();
          update_layout();
      })) {
    if (!obj)
        return;
    build();
    init_items();
    update_order();
    update_layout();
    move_background();
    // A running scan starts a new sweep, so the shorter waveform area is drawn from its start.
    AcquireControl* a = get_acquire_controller();
    if (a && a->get_acq_status() != 0)
        if (const auto& restart = get_meas_app_links().restart_scan)
            restart();
}

kel_meas_custom::~kel_meas_custom() {
    if (g_area == this)
        g_area = nullptr;
    meas_dock_area_release("~kel_meas_custom");
}

void kel_meas_custom::on_delete(kas_event_t* e) {
    if (g_area == this)
        g_area = nullptr;
    layout_step->cancel();
    items_step->cancel();
    order_step->cancel();
    if (meas().model())
        meas().set_meas_is_on(false, true);
    kel_window::on_delete(e);
}

void kel_meas_custom::build() {
    kel_obj* bg = background ? static_cast<kel_obj*>(background) : static_cast<kel_obj*>(this);
    bg->clear_flag(LV_OBJ_FLAG_SCROLLABLE);
    const uint32_t upd = get_event_update();
    for (int r = 0; r < kMaxRows; ++r) {
        auto* row = new kel_img(bg, kMeasUnitBgPicture);
        row->stretch(kRowBgWidth, kRowBgHeight);
        row->set_pos(kRowBgX, static_cast<int16_t>(r * kRowHeight));
        if (row->obj)
            lv_obj_set_style_pad_all(row->obj, 1, 0);
        row_bg[r] = row;
        for (int k = 0; k < 2; ++k) {
            auto* c = new kel_label(row, kCaptionFont, "");
            if (c->obj)
                lv_obj_align(c->obj, LV_ALIGN_TOP_MID, 0, kCaptionY[k]);
            row_captions[r][k] = c;
        }
    }
    for (int k = 0; k < 5; ++k) {
        auto* c = new kel_label(row_bg[0], kCaptionFont, "");
        if (c->obj)
            lv_obj_align(c->obj, LV_ALIGN_TOP_MID, 0, kStatiCaptionY[k]);
        stati_captions[k] = c;
    }
    load_captions();
    if (meas().model())
        meas().bind_stati_is_on(row_bg[0]);
    row_bg[0]->add_event(upd, this, &kel_meas_custom::cb_layout);

    figure_btn = new kel_btn(bg, picture_set("stati_figuer/on"), picture_set("stati_figuer/off"), true);
    if (figure_btn->obj)
        lv_obj_align(figure_btn->obj, LV_ALIGN_BOTTOM_LEFT, kRowBgX, -4);
    figure_btn->add_event(LV_EVENT_CLICKED, this, &kel_meas_custom::cb_figure);

    container = new kel_widget(bg);
    container->set_pos(static_cast<int16_t>(kRowBgX + kRowBgWidth), 0);
    container->kel_obj::set_size(kContainerWidth, static_cast<int16_t>(6 + kRowHeight));
    if (lv_obj_t* c = container->obj) {
        lv_obj_set_flex_flow(c, LV_FLEX_FLOW_ROW);
        lv_obj_set_style_pad_all(c, 2, 0);
        lv_obj_set_style_pad_column(c, 2, 0);
        lv_obj_set_style_pad_row(c, 2, 0);
        lv_obj_set_scroll_snap_y(c, LV_SCROLL_SNAP_START);
        lv_obj_add_flag(c, LV_OBJ_FLAG_SCROLLABLE);
        lv_obj_add_flag(c, LV_OBJ_FLAG_SCROLL_ONE);
        lv_obj_add_flag(c, LV_OBJ_FLAG_CLICKABLE);
        lv_obj_set_style_width(c, 3, LV_PART_SCROLLBAR);
        lv_obj_set_style_bg_opa(c, LV_OPA_COVER, LV_PART_SCROLLBAR);
        lv_obj_set_style_bg_color(c, lv_color_hex(0x9D9D9D), LV_PART_SCROLLBAR);
    }
    if (meas().model())
        meas().bind_custom_count(container);
    container->add_event(upd, this, &kel_meas_custom::cb_items);
    container->add_event(LV_EVENT_SIZE_CHANGED, this, &kel_meas_custom::cb_container_size);

    add_btn = new kel_btn(bg, kel_img_set{picture("add.png"), picture("add.png"), picture("add.png")});
    if (add_btn->obj)
        lv_obj_align(add_btn->obj, LV_ALIGN_RIGHT_MID, -45, 0);
    add_btn->add_event(LV_EVENT_CLICKED, this, &kel_meas_custom::cb_add);
    update_btn = new kel_btn(bg, picture_set("statiscs_update"));
    if (update_btn->obj)
        lv_obj_align(update_btn->obj, LV_ALIGN_RIGHT_MID, -10, -2);
    update_btn->add_event(LV_EVENT_CLICKED, this, &kel_meas_custom::cb_stati_update);

    for (int i = 0; i < kCounterTiles; ++i)
        counter_tiles[i] = new kel_counter_unit(container, static_cast<std::uint8_t>(i));
    for (int i = 0; i < kDvmTiles; ++i)
        dvm_tiles[i] = new kel_dvm_unit(container, static_cast<std::uint8_t>(i));
    kel_label* order_watch = row_captions[0][0];
    for (int i = 0; i < kCounterTiles; ++i)
        kel_counter_control::instance().bind_dis_switch(i, order_watch);
    for (int i = 0; i < kDvmTiles; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "dvm_dis_switch[%d]", i);
        kel_dvm_control::instance().bind(name, order_watch);
    }
    order_watch->add_event(upd, this, &kel_meas_custom::cb_order);

    utility_basic_control::instance().bind_language(this);
    add_event(upd, this, &kel_meas_custom::cb_language);
}

void kel_meas_custom::load_captions() {
    for (auto& row : row_captions)
        for (int k = 0; k < 2; ++k)
            row[k]->set_text(row_text(k));
    for (int k = 0; k < 5; ++k)
        stati_captions[k]->set_text(row_text(2 + k));
}

void kel_meas_custom::update_language() {
    kel_window::update_language();
    load_captions();
}

void kel_meas_custom::cb_language(kas_event_t*) { update_language(); }
void kel_meas_custom::cb_layout(kas_event_t*) { layout_step->request(); }
void kel_meas_custom::cb_items(kas_event_t*) { items_step->request(); }
void kel_meas_custom::cb_order(kas_event_t*) { order_step->request(); }

void kel_meas_custom::cb_figure(kas_event_t*) {
    if (meas().model())
        meas().set_figure_type(figure_btn->is_checked() ? 1 : 0, true);
}

void kel_meas_custom::cb_add(kas_event_t*) { kel_meas_add::new_instance(gScreen()); }

void kel_meas_custom::cb_stati_update(kas_event_t*) {
    if (meas().model() && meas().get_stati_is_on())
        meas().reapply_stati_unlimit();
}

void kel_meas_custom::cb_container_size(kas_event_t*) {
    if (add_btn && add_btn->obj && container && container->obj)
        lv_obj_align_to(add_btn->obj, container->obj, LV_ALIGN_OUT_RIGHT_MID, 0, 0);
}

void kel_meas_custom::init_items() {
    kel_meas_control& m = meas();
    if (!m.model())
        return;
    // The actions first: one queued before the list copy is already in the list, and whatever
    // comes after stays queued for update_items (adding a tile that exists, or removing one
    // that does not, changes nothing there).
    const MeasActionList taken = m.take_actions();
    for (const auto& p : m.get_item_list())
        meas_tiles.push_back(new kel_meas_unit(container, p->item, p->src1, p->src2));
    if (actions_taken_hook())
        actions_taken_hook()();
    m.clear_actions(taken);
    m.set_indicator(m.get_indicator_param_index(), m.get_indicator_src1(), m.get_indicator_src2(), true);
}

int kel_meas_custom::visible_tiles() const {
    return counter_open() + dvm_open() + static_cast<int>(meas_tiles.size());
}

void kel_meas_custom::scroll_back(int rows) {
    lv_obj_t* c = container ? container->obj : nullptr;
    if (!c)
        return;
    const int h = lv_obj_get_height(c);
    if (h <= 0)
        return;
    if (lv_obj_get_scroll_y(c) / h >= rows)
        lv_obj_scroll_to_y(c, rows > 0 ? h * (rows - 1) : 0, LV_ANIM_OFF);
}

void kel_meas_custom::update_items() {
    kel_meas_control& m = meas();
    if (!m.model())
        return;
    // The actions before the list, for the reason given in init_items: an add queued between
    // the two copies must not meet an empty list and be dropped with the tiles.
    const MeasActionList actions = m.take_actions();
    const MeasItemList list = m.get_item_list();
    if (list.empty()) {
        for (kel_meas_unit* t : meas_tiles)
            t->close();
        meas_tiles.clear();
        if (container && container->obj)
            lv_obj_scroll_to_y(container->obj, 0, LV_ANIM_OFF);
    } else {
        for (const auto& a : actions) {
            auto it = std::find_if(meas_tiles.begin(), meas_tiles.end(),
                                   [&](kel_meas_unit* t) { return t->matches(a->item, a->src1, a->src2); });
            if (a->action == 1) {
                if (it == meas_tiles.end())
                    meas_tiles.push_back(new kel_meas_unit(container, a->item, a->src1, a->src2));
                continue;
            }
            if (it == meas_tiles.end())
                continue;
            (*it)->close();
            meas_tiles.erase(it);
            const int n = visible_tiles();
            const int rows = n > kMaxTiles ? kMaxRows : (n + kRowTiles - 1) / kRowTiles;
            scroll_back(rows);
        }
        // A list emptied (which queues no removals) and filled again before this pass, as a
        // setup load does, leaves the tiles of before without a removal: a tile whose item is
        // not listed goes.
        const auto listed = [&list](const kel_meas_unit* t) {
            return std::any_of(list.begin(), list.end(),
                               [t](const auto& p) { return t->matches(p->item, p->src1, p->src2); });
        };
        const auto stale = std::stable_partition(meas_tiles.begin(), meas_tiles.end(), listed);
        if (stale != meas_tiles.end()) {
            for (auto it = stale; it != meas_tiles.end(); ++it)
                (*it)->close();
            meas_tiles.erase(stale, meas_tiles.end());
            const int n = visible_tiles();
            scroll_back(n > kMaxTiles ? kMaxRows : (n + kRowTiles - 1) / kRowTiles);
        }
    }
    if (actions_taken_hook())
        actions_taken_hook()();
    m.clear_actions(actions);
    update_order();
    update_layout();
}

std::function<void()>& kel_meas_custom::actions_taken_hook() {
    static std::function<void()> hook;
    return hook;
}

std::vector<kel_obj*> kel_meas_custom::ordered_tiles() const {
    std::vector<kel_obj*> out;
    for (int i = 0; i < kCounterTiles; ++i)
        if (kel_counter_control::instance().get_dis_switch(i))
            out.push_back(static_cast<kel_obj*>(counter_tiles[i]));
    for (int i = 0; i < kDvmTiles; ++i)
        if (kel_dvm_control::instance().get_dis_switch(i))
            out.push_back(static_cast<kel_obj*>(dvm_tiles[i]));
    for (kel_meas_unit* t : meas_tiles)
        out.push_back(static_cast<kel_obj*>(t));
    return out;
}

void kel_meas_custom::update_order() {
    std::vector<kel_obj*> tiles = ordered_tiles();
    if (static_cast<int>(tiles.size()) > kMaxTiles) {
        // The readouts switched on last pushed the area past its room: the newest measurements
        // go (with their tiles, through the actions the removal queues); the older ones stay.
        const int excess = static_cast<int>(tiles.size()) - kMaxTiles;
        const int keep = std::max(0, static_cast<int>(meas_tiles.size()) - excess);
        for (int i = static_cast<int>(meas_tiles.size()) - 1; i >= keep; --i) {
            const kel_meas_unit* t = meas_tiles[i];
            meas().remove_item(t->item, t->src1, t->src2);
        }
        tiles.resize(kMaxTiles);
    }
    for (kel_obj* t : tiles)
        if (t->obj)
            lv_obj_clear_flag(t->obj, LV_OBJ_FLAG_FLEX_IN_NEW_TRACK);
    for (std::size_t i = kRowTiles; i < tiles.size(); i += kRowTiles)
        if (tiles[i]->obj)
            lv_obj_add_flag(tiles[i]->obj, LV_OBJ_FLAG_FLEX_IN_NEW_TRACK);
}

void kel_meas_custom::apply_window_size(int16_t h, int16_t container_h, int16_t dock_h) {
    if (obj)
        lv_obj_align(obj, LV_ALIGN_BOTTOM_MID, 0, kWindowOffsetY);
    meas_dock_area_set_height(dock_h);
    set_size(kWidth, h);
    if (obj)
        lv_obj_align(obj, LV_ALIGN_BOTTOM_MID, 0, kWindowOffsetY);
    container->kel_obj::set_size(kContainerWidth, container_h);
    container->update_layout();
    cb_container_size(nullptr);
}

void kel_meas_custom::update_layout() {
    kel_meas_control& m = meas();
    const int n = visible_tiles();
    const int rows = std::min(kMaxRows, (n + kRowTiles - 1) / kRowTiles);
    const int shown_rows = rows == 0 ? 1 : rows;
    const bool stati = m.model() && m.get_stati_is_on();
    for (kel_label* c : stati_captions)
        c->set_hidden(!stati);
    figure_btn->set_hidden(!stati);
    if (stati) {
        figure_btn->set_checked(m.get_figure_type() != 0);
        row_bg[0]->set_src(kStatiUnitBgPicture);
        row_bg[0]->stretch(kRowBgWidth, kStatiBgHeight);
        for (int r = 0; r < kMaxRows; ++r)
            row_bg[r]->set_hidden(r != 0);
        apply_window_size(kStatiWindowHeight, kStatiContainerHeight, kStatiDockHeight);
        return;
    }
    row_bg[0]->set_src(kMeasUnitBgPicture);
    row_bg[0]->stretch(kRowBgWidth, kRowBgHeight);
    if (container->obj)
        lv_obj_scroll_to_y(container->obj, 0, LV_ANIM_OFF);
    for (int r = 0; r < kMaxRows; ++r)
        row_bg[r]->set_hidden(r >= shown_rows);
    apply_window_size(static_cast<int16_t>(10 + kRowHeight * shown_rows),
                      static_cast<int16_t>(6 + kRowHeight * shown_rows),
                      static_cast<int16_t>(kPlainDockBase - kRowHeight * shown_rows));
}
