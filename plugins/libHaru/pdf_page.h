#pragma once
// One report page, 595 x 819 points, with its header: a rule and the product name ending at
// x 486 above it.
#include <hpdf.h>

#include <cstdint>

class usr_pdf;

class pdf_page {
public:
    explicit pdf_page(usr_pdf* pdf);
    ~pdf_page();
    pdf_page(const pdf_page&) = delete;
    pdf_page& operator=(const pdf_page&) = delete;

    void create();
    void set_size(std::uint16_t width, std::uint16_t height);
    // The page foot (where the exporters put "i/N").
    void add_title(const char* text);
    HPDF_Page get_page() const { return page_; }
    std::uint16_t width() const { return width_; }
    std::uint16_t height() const { return height_; }

private:
    HPDF_Page page_ = nullptr;
    usr_pdf* pdf_;
    std::uint16_t width_ = 595;
    std::uint16_t height_ = 819;
};
