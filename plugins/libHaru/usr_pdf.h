#pragma once
// One PDF document with one embedded TrueType font in UTF-8, the drawing primitives of the
// instrument's reports, and saving. Geometry is in points from the top-left corner of the
// page, y downwards; the primitives convert to PDF's bottom-left origin.
#include <hpdf.h>

#include <cstdint>

class usr_pdf {
public:
    // Instrument path of the report font.
    static constexpr const char* kFontPath =
        "/run/media/mmcblk0p7/oscillograph/HarmonyOS_Sans_SC/HarmonyOS_Sans_SC_Regular.ttf";

    usr_pdf();
    ~usr_pdf();
    usr_pdf(const usr_pdf&) = delete;
    usr_pdf& operator=(const usr_pdf&) = delete;

    // Builds the document and loads the font; the document stays null on failure.
    void create();
    void close();
    HPDF_Doc get_doc() const { return doc_; }
    HPDF_Font get_font() const { return font_; }

    // 0 written, a library error code when writing failed, -1 when the directory does not
    // exist or the joined path is longer than 255 characters.
    int save_file(const char* dir, const char* name);

    void draw_text(HPDF_Page page, const char* text, std::uint16_t size, std::uint16_t x, std::uint16_t top,
                   float r, float g, float b);
    // Width with the page's current font and size.
    unsigned text_width(HPDF_Page page, const char* text);
    void draw_line(HPDF_Page page, std::uint16_t x1, std::uint16_t y1, std::uint16_t x2, std::uint16_t y2,
                   float r, float g, float b);
    void fill_rect(HPDF_Page page, std::uint16_t x, std::uint16_t top, std::uint16_t width,
                   std::uint16_t height, float r, float g, float b);
    void draw_image(HPDF_Page page, const char* png_path, std::uint16_t width, std::uint16_t height,
                    std::uint16_t x, std::uint16_t top);

private:
    HPDF_Doc doc_ = nullptr;
    HPDF_Font font_ = nullptr;
};

// The library's error callback: logs and returns.
void error_handler(HPDF_STATUS error_no, HPDF_STATUS detail_no, void* user_data);
