#include "widgets/kel_dock_cont.h"

#include "base/console_log.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_dock_window.h"
#include "widgets/kel_window.h"

#include <algorithm>
#include <cstdio>

kel_dock_cont* root_dock_cont = nullptr;

kel_dock_cont::kel_dock_cont(kel_window* w) : window(w) {
    if (auto* dw = dynamic_cast<kel_dock_window*>(w))
        dw->dock_cont = this;
}

void kel_dock_cont::set_pos_size(int16_t x, int16_t y, int16_t w, int16_t h) {
    if ((int16_t)pos_x == x && (int16_t)pos_y == y && width == w && high == h)
        return;
    pos_x = (uint16_t)x;
    pos_y = (uint16_t)y;
    width = w;
    high = h;
    if (distribut_type != 2 || !window || !window->obj)
        return;
    layouts_++;
    window->set_pos(x, y);
    window->kel_obj::set_size(w, h);
    window->set_size(w, h);
    window->update_layout();
    if (auto* dw = dynamic_cast<kel_dock_window*>(window))
        dw->on_layout();
    window->send_event(get_event_layout(), nullptr);
}

void kel_dock_cont::get_pos_size(int16_t* x, int16_t* y, int16_t* w, int16_t* h) const {
    *x = (int16_t)pos_x;
    *y = (int16_t)pos_y;
    *w = width;
    *h = high;
}

void kel_dock_cont::set_def_pos_size(int16_t x, int16_t y, int16_t w, int16_t h) {
    def_pos_x = x;
    def_pos_y = y;
    def_width = w;
    def_high = h;
}

void kel_dock_cont::get_def_pos_size(int16_t* x, int16_t* y, int16_t* w, int16_t* h) const {
    *x = def_pos_x;
    *y = def_pos_y;
    *w = def_width;
    *h = def_high;
}

void kel_dock_cont::execute_def_pos_size() {
    DEBUG_PRINT("def_pos_x=%d,def_pos_y=%d,def_width=%d,def_high=%d\r\n", def_pos_x, def_pos_y, def_width, def_high);
    set_pos_size(def_pos_x, def_pos_y, def_width, def_high);
}

void kel_dock_cont::distribute() {
    const int n = (int)child_cont.size();
    if (n == 0) // a leaf has nothing to share (and nothing to divide by)
        return;
    if (distribut_type == 0) {
        const int share = width / n;
        for (int i = 0; i < n; i++)
            child_cont[i]->set_pos_size((int16_t)(pos_x + share * i), (int16_t)pos_y, (int16_t)share, high);
    } else if (distribut_type == 1) {
        const int share = high / n;
        for (int i = 0; i < n; i++)
            child_cont[i]->set_pos_size((int16_t)pos_x, (int16_t)(pos_y + share * i), width, (int16_t)share);
    }
}

void kel_dock_cont::update() {
    distribute();
    for (kel_dock_cont* c : child_cont)
        c->update();
}

namespace {
kel_dock_cont* descend_to_leaf(kel_dock_cont* c) {
    while (c && !c->window) {
        if (c->child_cont.empty())
            return nullptr;
        c = c->child_cont[0];
    }
    return c;
}
} // namespace

void kel_dock_cont::split() {
    auto* c = new kel_dock_cont(window);
    window = nullptr;
    child_cont.push_back(c);
    c->parent_cont = this;
}

void kel_dock_cont::dock_to(kel_dock_cont* target, uint8_t type, bool after) {
    kel_dock_cont* leaf = descend_to_leaf(target);
    if (!leaf || leaf == this) {
        printf("can not find\r\n");
        return;
    }
    kel_dock_cont* p = leaf->parent_cont;
    if (!p) {
        leaf->split();
        leaf->distribut_type = type;
        leaf->child_cont.push_back(this);
        parent_cont = leaf;
        leaf->distribute();
    } else if (p->distribut_type == type) {
        auto it = std::find(p->child_cont.begin(), p->child_cont.end(), leaf);
        if (after)
            ++it;
        p->child_cont.insert(it, this);
        parent_cont = p;
        p->distribute();
    } else {
        leaf->split();
        leaf->distribut_type = type;
        if (after)
            leaf->child_cont.push_back(this);
        else
            leaf->child_cont.insert(leaf->child_cont.begin(), this);
        parent_cont = leaf;
        leaf->distribute();
    }
}

void kel_dock_cont::detach() {
    kel_dock_cont* leaf = descend_to_leaf(this);
    if (!leaf) {
        printf("can not find\r\n");
        return;
    }
    kel_dock_cont* p = leaf->parent_cont;
    if (!p) {
        printf("cur_cont->parent_cont==NULL\r\n");
        return;
    }
    p->child_cont.erase(std::remove(p->child_cont.begin(), p->child_cont.end(), leaf), p->child_cont.end());
    // The parent may be freed by the upgrade below: nothing may keep pointing at it.
    leaf->parent_cont = nullptr;
    p->distribute();
    if (p->child_cont.size() == 1) {
        p->child_cont[0]->upgrade();
        printf("child_cont[0]->upgrade()\r\n");
    }
    if (leaf != this) {
        if (auto* dw = dynamic_cast<kel_dock_window*>(leaf->window); dw && dw->dock_cont == leaf)
            dw->dock_cont = nullptr;
        delete leaf;
    }
}

void kel_dock_cont::upgrade() {
    printf("upgrade\r\n");
    kel_dock_cont* p = parent_cont;
    if (!p) {
        printf("par_cont==NULL\r\n");
        return;
    }
    kel_dock_cont* g = p->parent_cont;
    if (!g)
        return; // the root keeps its single child
    printf("upgrade star\r\n");
    auto it = std::find(g->child_cont.begin(), g->child_cont.end(), p);
    if (it == g->child_cont.end())
        return;
    *it = this;
    parent_cont = g;
    g->distribute();
    delete p;
    printf("upgrade succsess\r\n");
    if (distribut_type == g->distribut_type) {
        printf("parent_cont->distribut_type==distribut_type\r\n");
        if (root_dock_cont)
            root_dock_cont->update();
    }
}

void kel_dock_cont::append_to_root_cont() {
    kel_dock_cont* root = root_dock_cont;
    if (!root || root == this)
        return;
    DEBUG_PRINT("root_dock_cont->child_cont.size()=%lu\r\n", (unsigned long)root->child_cont.size());
    if (root->child_cont.empty()) {
        dock_to(root, 0, true);
    } else if (root->child_cont.size() == 1) {
        kel_dock_cont* c = root->child_cont[0];
        if (c->child_cont.size() == 1) {
            dock_to(c, 0, true);
        } else {
            root->child_cont.push_back(this);
            parent_cont = root;
        }
    } else {
        kel_dock_cont* t = root->child_cont.back();
        if (t->child_cont.size() > 1) {
            root->child_cont.push_back(this);
            parent_cont = root;
        } else {
            dock_to(t, 1, true);
        }
    }
    root->distribute();
    for (kel_dock_cont* c : root->child_cont)
        c->update();
}
