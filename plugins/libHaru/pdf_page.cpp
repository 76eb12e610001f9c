#include "plugins/libHaru/pdf_page.h"

#include "base/console_log.h"
#include "core/utils/system_info_control.h"
#include "plugins/libHaru/usr_pdf.h"

#include <string>

pdf_page::pdf_page(usr_pdf* pdf) : pdf_(pdf) {
    create();
}

pdf_page::~pdf_page() {
    DEBUG_PRINT("pdf_page deleted\n");
}

void pdf_page::create() {
    page_ = (pdf_ && pdf_->get_doc()) ? HPDF_AddPage(pdf_->get_doc()) : nullptr;
    if (!page_) {
        DEBUG_PRINT("Error: HPDF_AddPage failed\n");
        return;
    }
    HPDF_Page_SetHeight(page_, height_);
    HPDF_Page_SetWidth(page_, width_);
    const std::string name = product_name(get_system_info_control());
    pdf_->draw_line(page_, 57, 45, 482, 45, 0, 0, 0);
    HPDF_Page_SetFontAndSize(page_, pdf_->get_font(), 10);
    unsigned w = pdf_->text_width(page_, name.c_str());
    pdf_->draw_text(page_, name.c_str(), 10, static_cast<std::uint16_t>(486 - static_cast<int>(w)), 30, 0, 0,
                    0);
}

void pdf_page::set_size(std::uint16_t width, std::uint16_t height) {
    width_ = width;
    height_ = height;
    if (page_) {
        HPDF_Page_SetHeight(page_, height);
        HPDF_Page_SetWidth(page_, width);
    }
}

void pdf_page::add_title(const char* text) {
    if (pdf_)
        pdf_->draw_text(page_, text, 10, 482, 775, 0, 0, 0);
}
