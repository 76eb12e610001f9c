#pragma once
// The folder tree under one root folder: items mirror folders on the disk, are read only when
// unfolded, and carry the fold state and the selection shown by the folder-tree widget. Paths
// are instrument paths; the disk is reached through sys_path().
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct DirectoryItem {
    std::string name;
    std::string path;
    bool unfold = false;
    bool selected = false;
    bool can_unfold = false;
    uint8_t child_count = 0;
    uint8_t depth = 0;
    std::weak_ptr<DirectoryItem> parent;
    std::vector<std::shared_ptr<DirectoryItem>> children;
};

// Replaces the item's children by its sub-folders as the file system lists them (at most
// limit); a missing path or one that is no folder leaves the item unchanged.
void load_directory(const std::shared_ptr<DirectoryItem>& item, int limit);

class FileCatalog {
public:
    static constexpr int kFolderLimit = 100;

    explicit FileCatalog(std::shared_ptr<DirectoryItem> root) : root_(std::move(root)) {}

    std::shared_ptr<DirectoryItem> get_root() const { return root_; }
    std::shared_ptr<DirectoryItem> get_selected() const { return selected_holder_; }
    void toggle_unfold(const std::shared_ptr<DirectoryItem>& item);
    void set_selected(const std::shared_ptr<DirectoryItem>& item);
    void clear_selection(const std::shared_ptr<DirectoryItem>& item);
    std::shared_ptr<DirectoryItem> find_item(const std::shared_ptr<DirectoryItem>& item, const std::string& name,
                                             const std::string& path) const;
    std::shared_ptr<DirectoryItem> find_by_name(const std::shared_ptr<DirectoryItem>& item,
                                                const std::string& name) const;
    void append_child(const std::shared_ptr<DirectoryItem>& parent, const std::shared_ptr<DirectoryItem>& child);
    void update_can_unfold(const std::shared_ptr<DirectoryItem>& item);
    void add_directory(const std::shared_ptr<DirectoryItem>& parent, const std::string& name);
    void add_file(const std::shared_ptr<DirectoryItem>& parent, const std::string& name);
    void remove_item(const std::shared_ptr<DirectoryItem>& item);
    void print_tree(const std::shared_ptr<DirectoryItem>& item, int depth) const;

private:
    void add_entry(const std::shared_ptr<DirectoryItem>& parent, const std::string& name, bool folder);

    std::shared_ptr<DirectoryItem> root_;
    DirectoryItem* selected_ = nullptr;
    std::shared_ptr<DirectoryItem> selected_holder_;
};
