#pragma once
// Catalogue trees: items carry the fold state and the selection shown by a tree of rows. Two
// kinds of item share them: the folders under one root folder of the disk (read only when
// unfolded; paths are instrument paths, the disk is reached through sys_path()) and the
// entries of the help manual's catalogue (ui/10_3_inch/help), which come from the help file.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The part of an item that the tree operations below rely on.
template <class Item>
struct CatalogNode {
    std::string name;
    bool unfold = false;   // its children are shown
    bool selected = false; // it is the current item
    uint8_t depth = 0;     // 0 at the top, parent + 1 below
    std::weak_ptr<Item> parent;
    std::vector<std::shared_ptr<Item>> children;
};

// Fold and selection operations over a tree of Item (derived from CatalogNode<Item>).
template <class Item>
class CatalogTree {
public:
    using Handle = std::shared_ptr<Item>;

    Handle get_selected() const { return selected_holder_; }

    // Folds an unfolded item. Otherwise has reload (re)make its children, unfolds it and, when
    // it was selected, clears that selection and forgets it: the owner selects it again.
    template <class Reload>
    void toggle_unfold(const Handle& item, Reload&& reload) {
        if (!item)
            return;
        if (item->unfold) {
            item->unfold = false;
            return;
        }
        reload(item);
        item->unfold = true;
        if (item->selected) {
            item->selected = false;
            if (selected_ == item.get()) {
                selected_ = nullptr;
                selected_holder_.reset();
            }
        }
    }

    // Clears the previously selected item's mark, marks this one and remembers it.
    void set_selected(const Handle& item) {
        if (selected_)
            selected_->selected = false;
        selected_ = item.get();
        selected_holder_ = item;
        if (item)
            item->selected = true;
    }

    // Clears the mark on the item and its whole subtree.
    void clear_selection(const Handle& item) {
        if (!item)
            return;
        item->selected = false;
        for (const auto& c : item->children)
            clear_selection(c);
    }

    // Depth first, the item before its children: the first item named name.
    Handle find_by_name(const Handle& item, const std::string& name) const {
        if (!item)
            return nullptr;
        if (item->name == name)
            return item;
        for (const auto& c : item->children)
            if (auto f = find_by_name(c, name))
                return f;
        return nullptr;
    }

protected:
    Item* selected_ = nullptr;
    Handle selected_holder_;
};

struct DirectoryItem : CatalogNode<DirectoryItem> {
    std::string path;        // full instrument path
    bool can_unfold = false; // it has children, or its folder holds sub-folders or entries
    uint8_t child_count = 0; // children attached by append_child (reading the disk does not count)
};

// Replaces the item's children by its sub-folders as the file system lists them (at most
// limit); a missing path or one that is no folder leaves the item unchanged.
void load_directory(const std::shared_ptr<DirectoryItem>& item, int limit);

class FileCatalog : public CatalogTree<DirectoryItem> {
public:
    static constexpr int kFolderLimit = 100;

    explicit FileCatalog(std::shared_ptr<DirectoryItem> root) : root_(std::move(root)) {}

    std::shared_ptr<DirectoryItem> get_root() const { return root_; }
    // Unfolding reads the folder from the disk (at most kFolderLimit sub-folders).
    void toggle_unfold(const std::shared_ptr<DirectoryItem>& item);
    std::shared_ptr<DirectoryItem> find_item(const std::shared_ptr<DirectoryItem>& item, const std::string& name,
                                             const std::string& path) const;
    void append_child(const std::shared_ptr<DirectoryItem>& parent, const std::shared_ptr<DirectoryItem>& child);
    void update_can_unfold(const std::shared_ptr<DirectoryItem>& item);
    void add_directory(const std::shared_ptr<DirectoryItem>& parent, const std::string& name);
    void add_file(const std::shared_ptr<DirectoryItem>& parent, const std::string& name);
    void remove_item(const std::shared_ptr<DirectoryItem>& item);
    void print_tree(const std::shared_ptr<DirectoryItem>& item, int depth) const;

private:
    void add_entry(const std::shared_ptr<DirectoryItem>& parent, const std::string& name, bool folder);

    std::shared_ptr<DirectoryItem> root_;
};
