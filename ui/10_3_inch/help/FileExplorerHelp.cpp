#include "ui/10_3_inch/help/FileExplorerHelp.h"

#include <mxml.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ui/10_3_inch/help/FileExplorerFolder.h"
#include "base/console_log.h"
#include "data/language/language_package.h"
#include "platform/sys_path.h"

namespace {

constexpr const char* kKeyMark = ":key_";

bool contains(const char* s, const char* part) { return s && std::strstr(s, part) != nullptr; }

bool is_element(mxml_node_t* n) { return n && mxmlGetType(n) == MXML_ELEMENT; }

// Declarations ("?xml ...") and comments ("!-- ... --") are elements to mxml; they are not part
// of the document's structure.
bool is_markup(mxml_node_t* n) {
    const char* name = mxmlGetElement(n);
    return name && (name[0] == '?' || name[0] == '!');
}

// The first element at or after n among its siblings, markup skipped.
mxml_node_t* next_element(mxml_node_t* n) {
    for (; n; n = mxmlGetNextSibling(n))
        if (is_element(n) && !is_markup(n))
            return n;
    return nullptr;
}

// An element's text: its first child when that is text. Null for none or an empty one.
const char* element_text(mxml_node_t* e) {
    const char* t = mxmlGetOpaque(e);
    return t && *t ? t : nullptr;
}

// Decimal with leading whitespace skipped and trailing text ignored; fallback when absent.
long read_number(const char* text, long fallback) { return text ? std::strtol(text, nullptr, 10) : fallback; }

uint32_t align_of(const char* art) {
    if (!art)
        return 3;
    if (std::strcmp(art, "left") == 0)
        return 0;
    if (std::strcmp(art, "middle") == 0)
        return 1;
    if (std::strcmp(art, "right") == 0)
        return 2;
    return 3;
}

} // namespace

std::string help_file_folder() {
    const char* pkg = current_language_path();
    return *pkg ? std::string(pkg) + "/" : std::string();
}

void split_entry_name(const std::string& name, std::string* key, std::string* label) {
    const size_t first = name.find(kKeyMark);
    const size_t last = name.rfind(kKeyMark);
    *key = first == std::string::npos ? std::string() : name.substr(first + std::strlen(kKeyMark));
    *label = last == std::string::npos || last == 0 ? name : name.substr(0, last);
}

FileExplorerHelp::FileExplorerHelp(std::string folder, std::string file)
    : folder_(std::move(folder)), file_(std::move(file)) {
    const bool ok = load();
    DEBUG_PRINT("load file %s\n", ok ? "success" : "fail");
}

FileExplorerHelp::~FileExplorerHelp() {
    if (tree_)
        mxmlDelete(tree_);
}

bool FileExplorerHelp::load() {
    if (tree_ || folder_.empty() || file_.empty())
        return false;
    const std::string path = folder_ + file_;
    DEBUG_PRINT("open file %s\n", path.c_str());
    FILE* f = std::fopen(osc::sys_path(path).c_str(), "rb");
    if (!f)
        return false;
    tree_ = mxmlLoadFile(nullptr, f, MXML_OPAQUE_CALLBACK);
    std::fclose(f);
    build_catalog();
    return true;
}

bool FileExplorerHelp::build_catalog() {
    catalog_.clear();
    if (!tree_)
        return true;
    // The document element: the first element inside the declaration, or the top node itself
    // in a file without one.
    mxml_node_t* doc = is_markup(tree_) ? next_element(mxmlGetFirstChild(tree_)) : next_element(tree_);
    if (!doc || !contains(mxmlGetElement(doc), "root"))
        return true;
    build_level(doc, 0, nullptr);
    return true;
}

// Every element child, whatever text lies between them: a file reads the same indented or not.
void FileExplorerHelp::build_level(mxml_node_t* node, int depth, const std::shared_ptr<catalog_item>& parent) {
    bool first = true;
    for (mxml_node_t* e = next_element(mxmlGetFirstChild(node)); e; e = next_element(mxmlGetNextSibling(e))) {
        const char* name = mxmlGetElement(e);
        // Only the level's first element, when it is an entry, starts selected.
        const bool leading = first;
        first = false;
        if (contains(name, "stage"))
            continue; // content: no entry, nor anything inside it
        auto item = std::make_shared<catalog_item>();
        item->name = name;
        split_entry_name(item->name, &item->key, &item->label);
        item->selected = leading;
        item->depth = (uint8_t)depth;
        item->parent = parent;
        if (parent)
            parent->children.push_back(item);
        else
            catalog_.push_back(item);
        build_level(e, depth + 1, item);
    }
}

mxml_node_t* FileExplorerHelp::find_item_element(const catalog_item* entry, bool by_attribute) const {
    if (!entry || !tree_)
        return nullptr;
    const char* attr = entry->attribute.empty() ? nullptr : entry->attribute.c_str();
    if (by_attribute) {
        if (!attr)
            return nullptr;
        const char* name = entry->name.empty() ? nullptr : entry->name.c_str();
        return mxmlFindElement(tree_, tree_, name, attr, nullptr, MXML_DESCEND);
    }
    if (entry->name.empty())
        return nullptr;
    return mxmlFindElement(tree_, tree_, entry->name.c_str(), attr, nullptr, MXML_DESCEND);
}

const char* FileExplorerHelp::find_value(mxml_node_t* node, const char* selector_element, const char* selector_attr,
                                         const char* selector_value, const char* value_element) {
    if (!node)
        return nullptr;
    for (mxml_node_t* s = next_element(mxmlGetFirstChild(node)); s; s = next_element(mxmlGetNextSibling(s))) {
        if (std::strcmp(mxmlGetElement(s), selector_element) != 0)
            continue;
        const char* v = mxmlElementGetAttr(s, selector_attr);
        if (!v || std::strcmp(v, selector_value) != 0)
            continue;
        for (mxml_node_t* c = next_element(mxmlGetFirstChild(s)); c; c = next_element(mxmlGetNextSibling(c)))
            if (std::strcmp(mxmlGetElement(c), value_element) == 0)
                return element_text(c);
        return nullptr;
    }
    return nullptr;
}

bool FileExplorerHelp::load_page(const std::shared_ptr<catalog_item>& entry, bool by_attribute) {
    mxml_node_t* top = find_item_element(entry.get(), by_attribute);
    if (!top)
        return false;
    for (mxml_node_t* n = mxmlWalkNext(top, top, MXML_DESCEND); n; n = mxmlWalkNext(n, top, MXML_DESCEND))
        if (is_element(n) && contains(mxmlGetElement(n), "stage") && !add_block(n))
            return false;
    return true;
}

bool FileExplorerHelp::load_page_by_name(const std::string& text, bool by_attribute) {
    auto probe = std::make_shared<catalog_item>();
    (by_attribute ? probe->attribute : probe->name) = text;
    return load_page(probe, by_attribute);
}

// One "stage" element: at most the one block it makes itself. False at an empty text.
bool FileExplorerHelp::add_block(mxml_node_t* e) {
    const char* name = mxmlGetElement(e);
    if (contains(name, "stage_text")) {
        const char* text = element_text(e);
        if (!text) {
            DEBUG_PRINT("stage first error\n");
            return false;
        }
        auto b = std::make_shared<help_block>();
        if (std::strcmp(name, "stage_text_first") == 0) {
            b->level = 1;
        } else if (std::strcmp(name, "stage_text_second") == 0) {
            b->level = 0;
        } else if (std::strcmp(name, "stage_text_third") == 0) {
            b->level = 2;
        } else {
            DEBUG_PRINT("stage text error\n");
            return true;
        }
        b->type = help_block::kText;
        b->strings.emplace_back(text);
        content_.push_back(b);
    } else if (contains(name, "stage_form")) {
        if (std::strcmp(name, "stage_form_first") == 0)
            read_table(e);
    } else if (contains(name, "stage_img")) {
        if (std::strcmp(name, "stage_img_first") == 0)
            read_image(e);
    } else if (contains(name, "stage_link")) {
        DEBUG_PRINT("stage text\n");
    }
    return true;
}

// Rows are read while their selector exists; each row holds the columns asked for, at most the
// three the file can name, a missing value as an empty text.
void FileExplorerHelp::read_table(mxml_node_t* e) {
    static constexpr const char* kColumns[3] = {"stageparam", "stagexplain", "stagecol3"};
    const long rows = read_number(find_value(e, "stage_form_second", "row", "0", "stage_form_num"), 0);
    const long cols = read_number(find_value(e, "stage_form_second", "col", "0", "stage_form_col"), 0);
    const long level = read_number(find_value(e, "stage_form_second", "level", "0", "stage_form_level"), 0);
    if (rows <= 0 || cols <= 0)
        return;
    const int ncols = cols > 3 ? 3 : (int)cols;
    auto b = std::make_shared<help_block>();
    b->type = help_block::kTable;
    b->level = (level & 0xFF) == 1 ? 0 : 1;
    b->cols = ncols;
    for (long r = 1; r <= rows; r++) {
        const std::string row = std::to_string(r);
        mxml_node_t* sel = nullptr;
        for (mxml_node_t* s = next_element(mxmlGetFirstChild(e)); s && !sel; s = next_element(mxmlGetNextSibling(s))) {
            const char* v = mxmlElementGetAttr(s, "row");
            if (std::strcmp(mxmlGetElement(s), "stage_form_second") == 0 && v && row == v)
                sel = s;
        }
        if (!sel)
            break;
        for (int c = 0; c < ncols; c++) {
            const char* v = find_value(e, "stage_form_second", "row", row.c_str(), kColumns[c]);
            b->strings.emplace_back(v ? v : "");
        }
        b->rows++;
    }
    if (b->rows > 0)
        content_.push_back(b);
}

// Each picture entry overwrites the one before: the block describes the last entry.
void FileExplorerHelp::read_image(mxml_node_t* e) {
    const long count = read_number(find_value(e, "stage_img_second", "index", "0", "stage_img_num"), 0);
    if (count <= 0)
        return;
    auto b = std::make_shared<help_block>();
    b->type = help_block::kImage;
    b->level = 1;
    const char* path = nullptr;
    for (long m = 1; m <= count; m++) {
        const std::string idx = std::to_string(m);
        const char* i = idx.c_str();
        path = find_value(e, "stage_img_second", "index", i, "stage_img_src");
        b->align = align_of(find_value(e, "stage_img_second", "art", i, "stage_img_art"));
        b->newline = (int32_t)read_number(find_value(e, "stage_img_second", "newline", i, "stage_img_line"), 0);
        b->offset = (int32_t)read_number(find_value(e, "stage_img_second", "offset", i, "stage_img_offset"), 0);
        if (const char* lv = find_value(e, "stage_img_second", "level", i, "stage_img_level")) {
            const long v = read_number(lv, 0) & 0xFF;
            if (v == 0)
                b->level = 1;
            else if (v == 1)
                b->level = 0;
        }
    }
    if (!path)
        return;
    b->strings.emplace_back(path);
    content_.push_back(b);
}

void FileExplorerHelp::print_catalog(const catalog_item& entry) const {
    std::printf("%s%s\n", std::string((size_t)entry.depth * 4, ' ').c_str(), entry.name.c_str());
    for (const auto& c : entry.children)
        print_catalog(*c);
}

void file_explorer_diagnostic() {
    FileExplorerFolder folder("/");
    FileExplorerHelp help("/", kHelpFileName);
    for (const auto& e : help.catalog())
        help.print_catalog(*e);
    std::printf("file_explorer_end\n");
}
