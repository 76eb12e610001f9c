#include "kel_decode_page.h"

#include "DecodeControl.h"
#include "kel_decode_can.h"
#include "kel_decode_can_fd.h"
#include "kel_decode_i2c.h"
#include "kel_decode_lin.h"
#include "kel_decode_spi.h"
#include "kel_decode_uart.h"

#include <array>

namespace {
constexpr const char* kWithoutMenu = "without menu";
constexpr const char* kMenuError = "menu error";

std::array<decode_page_factory, DECODE_TYPE_LAST + 1>& pages() {
    static std::array<decode_page_factory, DECODE_TYPE_LAST + 1> p{};
    return p;
}

template <class Page>
kel_decode_page* make_page(kel_obj* parent) {
    return new Page(parent);
}
} // namespace

kel_decode_page::kel_decode_page(kel_obj* parent, const char* menu_name)
    : kel_page(parent, menu_name), ctl(DecodeControl::instance()) {}

const char* kel_decode_page::item_caption(int k) const {
    const menu_text* s = menu ? menu->section : nullptr;
    if (!s || k < 0 || k >= static_cast<int>(s->rows.size()) || !s->rows[static_cast<std::size_t>(k)]->label)
        return kWithoutMenu;
    return s->rows[static_cast<std::size_t>(k)]->label;
}

std::vector<const char*> kel_decode_page::item_options(int k) const {
    const menu_text* s = menu ? menu->section : nullptr;
    if (!s || k < 0 || k >= static_cast<int>(s->rows.size()) || s->rows[static_cast<std::size_t>(k)]->items.empty())
        return {kMenuError, kMenuError};
    const auto& items = s->rows[static_cast<std::size_t>(k)]->items;
    return {items.begin(), items.end()};
}

int kel_decode_page::edited_bus() const { return ctl ? ctl->get_decode_bus_id() : 0; }

void register_decode_page(int type, decode_page_factory make) {
    if (type >= 0 && type <= DECODE_TYPE_LAST)
        pages()[static_cast<std::size_t>(type)] = make;
}

decode_page_factory decode_page_for(int type) {
    if (type < 0 || type > DECODE_TYPE_LAST)
        type = DECODE_TYPE_UART;
    return pages()[static_cast<std::size_t>(type)];
}

void register_decode_pages() {
    register_decode_page(DECODE_TYPE_UART, make_page<kel_decode_uart>);
    register_decode_page(DECODE_TYPE_I2C, make_page<kel_decode_i2c>);
    register_decode_page(DECODE_TYPE_SPI, make_page<kel_decode_spi>);
    register_decode_page(DECODE_TYPE_CAN, make_page<kel_decode_can>);
    register_decode_page(DECODE_TYPE_CAN_FD, make_page<kel_decode_can_fd>);
    register_decode_page(DECODE_TYPE_LIN, make_page<kel_decode_lin>);
}
