#include "plugins/libHaru/usr_pdf.h"

#include "base/console_log.h"
#include "plugins/storage/kel_file_system.h"
#include "platform/atomic_file.h"
#include "platform/command_policy.h"
#include "platform/sys_path.h"

#include <hpdf_objects.h>
#include <hpdf_streams.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The report face may be a TrueType collection under a .ttf name: its first face is used.
bool is_collection(const std::string& path) {
    char magic[4] = {};
    std::ifstream in(path, std::ios::binary);
    return in.read(magic, 4) && std::memcmp(magic, "ttcf", 4) == 0;
}

HPDF_REAL pdf_y(HPDF_Page page, double y) {
    return static_cast<HPDF_REAL>(
        static_cast<std::uint16_t>(static_cast<int>(HPDF_Page_GetHeight(page) - y)));
}

// The UTF-8 encoder shows text in two-byte codes that are the characters' own code points
// (the font's CID-to-glyph map does the rest), but the library labels the font with its
// encoding CMap as "ToUnicode", which text readers reject. A real ToUnicode CMap for that
// identity (every basic-plane code point but the surrogates maps to itself) replaces its
// contents, so copied and extracted text reads back as written.
void write_identity_to_unicode(HPDF_Font font) {
    auto cmap = static_cast<HPDF_Dict>(HPDF_Dict_GetItem(font, "ToUnicode", HPDF_OCLASS_DICT));
    if (!cmap || !cmap->stream)
        return;
    HPDF_MemStream_FreeData(cmap->stream);
    HPDF_Dict_RemoveElement(cmap, "Type");
    HPDF_Dict_RemoveElement(cmap, "CMapName");
    HPDF_Dict_RemoveElement(cmap, "CIDSystemInfo");
    HPDF_Dict_RemoveElement(cmap, "WMode");
    std::string text = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                       "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                       "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                       "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    std::vector<int> high_bytes;
    for (int h = 0; h < 256; ++h)
        if (h < 0xD8 || h > 0xDF)
            high_bytes.push_back(h);
    // A range may vary only in its last byte, and a block holds at most 100 entries.
    for (std::size_t i = 0; i < high_bytes.size(); i += 100) {
        const std::size_t n = std::min<std::size_t>(100, high_bytes.size() - i);
        text += std::to_string(n) + " beginbfrange\n";
        char line[32];
        for (std::size_t k = i; k < i + n; ++k) {
            std::snprintf(line, sizeof line, "<%02X00> <%02XFF> <%02X00>\n", high_bytes[k], high_bytes[k],
                          high_bytes[k]);
            text += line;
        }
        text += "endbfrange\n";
    }
    text += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    HPDF_Stream_Write(cmap->stream, reinterpret_cast<const HPDF_BYTE*>(text.data()),
                      static_cast<HPDF_UINT>(text.size()));
}

} // namespace

void error_handler(HPDF_STATUS error_no, HPDF_STATUS detail_no, void*) {
    DEBUG_PRINT("ERROR: error_no=%04X, detail_no=%u\n", static_cast<unsigned>(error_no),
                static_cast<unsigned>(detail_no));
}

usr_pdf::usr_pdf() {
    create();
}

usr_pdf::~usr_pdf() {
    close();
}

void usr_pdf::close() {
    if (doc_)
        HPDF_Free(doc_);
    doc_ = nullptr;
    font_ = nullptr;
}

void usr_pdf::create() {
    close();  // a document not closed yet goes first, not left behind
    doc_ = HPDF_New(error_handler, nullptr);
    if (!doc_) {
        DEBUG_PRINT("error: cannot create PdfDoc object\n");
        return;
    }
    HPDF_SetCompressionMode(doc_, HPDF_COMP_ALL);
    HPDF_SetPageMode(doc_, HPDF_PAGE_MODE_USE_OUTLINE);
    HPDF_UseCNSFonts(doc_);
    HPDF_UseCNSEncodings(doc_);
    HPDF_UseUTFEncodings(doc_);
    HPDF_SetCurrentEncoder(doc_, "UTF-8");
    const std::string font_file = osc::sys_path(kFontPath);
    const char* name = is_collection(font_file)
                           ? HPDF_LoadTTFontFromFile2(doc_, font_file.c_str(), 0, HPDF_TRUE)
                           : HPDF_LoadTTFontFromFile(doc_, font_file.c_str(), HPDF_TRUE);
    if (!name) {
        DEBUG_PRINT("Failed to load TrueType font\n");
        close();
        return;
    }
    font_ = HPDF_GetFont(doc_, name, "UTF-8");
    if (!font_) {
        DEBUG_PRINT("Failed to get font from the loaded TrueType font\n");
        close();
        return;
    }
    write_identity_to_unicode(font_);
}

int usr_pdf::save_file(const char* dir, const char* name) {
    char path[256];
    int n = std::snprintf(path, sizeof path, "%s/%s", dir ? dir : "", name ? name : "");
    // A cut path would write a different file.
    if (n < 0 || n > 255 || !dir || !FileSystem::file_exists(dir)) {
        DEBUG_PRINT("!FileSystem::is_file_exist(path)+++++++++++++\n");
        return -1;
    }
    // The library writes to a path: the temporary file of the write path, put in place whole.
    const std::string staged = osc::staged_path_for(path);
    if (!osc::write_allowed(path) || !osc::write_allowed(staged))
        return -1;
    const auto rc = HPDF_SaveToFile(doc_, staged.c_str());
    if (rc != HPDF_OK) {
        osc::discard_staged(path);
        return static_cast<int>(rc);
    }
    return osc::commit_staged(path) == 0 ? 0 : -1;
}

void usr_pdf::draw_text(HPDF_Page page, const char* text, std::uint16_t size, std::uint16_t x,
                        std::uint16_t top, float r, float g, float b) {
    if (!page || !text)
        return;
    HPDF_Page_BeginText(page);
    HPDF_Page_SetFontAndSize(page, font_, size);
    HPDF_Page_SetRGBFill(page, r, g, b);
    HPDF_Page_MoveTextPos(page, x, pdf_y(page, top + size));
    HPDF_Page_ShowText(page, text);
    HPDF_Page_EndText(page);
}

unsigned usr_pdf::text_width(HPDF_Page page, const char* text) {
    if (!page || !text)
        return 0;
    return static_cast<unsigned>(HPDF_Page_TextWidth(page, text));
}

void usr_pdf::draw_line(HPDF_Page page, std::uint16_t x1, std::uint16_t y1, std::uint16_t x2,
                        std::uint16_t y2, float r, float g, float b) {
    if (!page)
        return;
    HPDF_Page_SetRGBFill(page, r, g, b);
    HPDF_Page_MoveTo(page, x1, pdf_y(page, y1));
    HPDF_Page_LineTo(page, x2, pdf_y(page, y2));
    HPDF_Page_Stroke(page);
}

void usr_pdf::fill_rect(HPDF_Page page, std::uint16_t x, std::uint16_t top, std::uint16_t width,
                        std::uint16_t height, float r, float g, float b) {
    if (!page)
        return;
    HPDF_Page_SetRGBFill(page, r, g, b);
    HPDF_Page_SetRGBStroke(page, r, g, b);
    const HPDF_REAL yb = pdf_y(page, top + height);
    HPDF_Page_MoveTo(page, x, yb);
    HPDF_Page_LineTo(page, x + width, yb);
    HPDF_Page_LineTo(page, x + width, yb + height);
    HPDF_Page_LineTo(page, x, yb + height);
    HPDF_Page_ClosePath(page);
    HPDF_Page_Fill(page);
}

void usr_pdf::draw_image(HPDF_Page page, const char* png_path, std::uint16_t width, std::uint16_t height,
                         std::uint16_t x, std::uint16_t top) {
    if (!page || !png_path)
        return;
    HPDF_Image img = HPDF_LoadPngImageFromFile(doc_, png_path);
    if (img)
        HPDF_Page_DrawImage(page, img, x, pdf_y(page, top + height), width, height);
}
