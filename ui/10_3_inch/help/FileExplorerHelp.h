#pragma once
// The reader of one help file (the manual of one UI language). The file is XML read with mxml:
// inside the document element (its name contains "root") every element whose name does not
// contain "stage" is a catalogue entry, named "<label>:key_<key>" or just "<label>"; its
// "stage_*" elements are the blocks of its page (texts, tables, pictures). The parsed tree is
// kept for the reader's life: the catalogue is built once, a page is collected again whenever
// it is shown.
#include <memory>
#include <string>

#include "ui/10_3_inch/help/FileExplorer.h"

struct _mxml_node_s;
typedef struct _mxml_node_s mxml_node_t;

// The folder and file name of the help file of the current UI language.
std::string help_file_folder();
inline constexpr const char* kHelpFileName = "helpfile.xml";

class FileExplorerHelp : public FileExplorer {
public:
    // Stores both and loads the file (folder + file name, an instrument path).
    FileExplorerHelp(std::string folder, std::string file);
    ~FileExplorerHelp() override;
    FileExplorerHelp(const FileExplorerHelp&) = delete;
    FileExplorerHelp& operator=(const FileExplorerHelp&) = delete;

    // False when a tree is loaded already, a name is empty or the file cannot be opened; else
    // parses it, builds the catalogue and answers true (also when the parse gave no tree).
    bool load();
    bool loaded() const { return tree_ != nullptr; }
    // Rebuilds the catalogue from the tree: empty without a tree or when the first element is
    // no document element.
    bool build_catalog() override;
    // Appends the blocks of the entry's element and of everything below it, in file order.
    // False when the entry has no element, or at an empty text (the blocks so far stay).
    bool load_page(const std::shared_ptr<catalog_item>& entry, bool by_attribute);
    // The same for a temporary entry whose name (or attribute, by_attribute) is text.
    bool load_page_by_name(const std::string& text, bool by_attribute);
    // The entry's element anywhere in the tree: by name (and attribute, when it has one); by
    // attribute alone for an entry without a name when by_attribute is set.
    mxml_node_t* find_item_element(const catalog_item* entry, bool by_attribute) const;
    // The text of value_element inside the first direct child selector_element of node whose
    // attribute selector_attr equals selector_value; null when any of them is missing or empty.
    static const char* find_value(mxml_node_t* node, const char* selector_element, const char* selector_attr,
                                  const char* selector_value, const char* value_element);
    // The entry's name indented by four spaces per depth, then its sub-entries (standard output).
    void print_catalog(const catalog_item& entry) const;
    // The fold and selection operations over this catalogue.
    CatalogTree<catalog_item>& tree() { return tree_ops_; }

    const std::string& folder() const { return folder_; }
    const std::string& file() const { return file_; }

private:
    void build_level(mxml_node_t* node, int depth, const std::shared_ptr<catalog_item>& parent);
    bool add_block(mxml_node_t* element);
    void read_table(mxml_node_t* element);
    void read_image(mxml_node_t* element);

    std::string folder_;
    std::string file_;
    mxml_node_t* tree_ = nullptr;
    CatalogTree<catalog_item> tree_ops_;
};

// Splits an entry's element name into its key (after the first ":key_") and label (before the
// last ":key_", or the whole name when that part is empty or there is none).
void split_entry_name(const std::string& name, std::string* key, std::string* label);

// Builds a folder reader for "/" and a help reader for "/helpfile.xml", prints the catalogue
// and "file_explorer_end" (diagnostics).
void file_explorer_diagnostic();
