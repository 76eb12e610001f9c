#include "usr_lib/file_catalog.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "base/console_log.h"
#include "platform/sys_path.h"

namespace fs = std::filesystem;

namespace {

fs::path on_disk(const std::string& path) { return fs::path(osc::sys_path(path)); }

// True at the first sub-folder of dir; file-system errors count as none.
bool has_sub_folder(const fs::path& dir) {
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec))
        if (it->is_directory(ec) && !ec)
            return true;
    return false;
}

} // namespace

void load_directory(const std::shared_ptr<DirectoryItem>& item, int limit) {
    if (!item)
        return;
    DEBUG_PRINT("load_directory item->path: %s\r\n", item->path.c_str());
    std::error_code ec;
    const fs::path dir = on_disk(item->path);
    const fs::file_status st = fs::status(dir, ec);
    if (ec || !fs::exists(st) || !fs::is_directory(st))
        return;
    item->children.clear();
    const bool before = item->can_unfold;
    fs::directory_iterator it(dir, ec);
    int made = 0;
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code tec;
        const bool folder = it->is_directory(tec);
        if (tec) {
            ec = tec;
            break;
        }
        if (!folder) {
            if (limit <= 0)
                break;
            continue;
        }
        auto child = std::make_shared<DirectoryItem>();
        child->name = it->path().filename().string();
        child->path = item->path + "/" + child->name;
        child->depth = (uint8_t)(item->depth + 1);
        item->children.push_back(child);
        if (++made >= limit)
            break;
        if (limit > 0)
            child->can_unfold = has_sub_folder(it->path());
        DEBUG_PRINT("Subdirectory: %s, can_unfold: %s\r\n", child->name.c_str(), child->can_unfold ? "true" : "false");
    }
    // A read that failed on the way keeps what was read and the old mark.
    item->can_unfold = ec ? before : !item->children.empty();
}

void FileCatalog::toggle_unfold(const std::shared_ptr<DirectoryItem>& item) {
    CatalogTree::toggle_unfold(item, [](const std::shared_ptr<DirectoryItem>& i) { load_directory(i, kFolderLimit); });
}

std::shared_ptr<DirectoryItem> FileCatalog::find_item(const std::shared_ptr<DirectoryItem>& item,
                                                      const std::string& name, const std::string& path) const {
    if (!item)
        return nullptr;
    if (item->name == name && item->path == path)
        return item;
    for (const auto& c : item->children)
        if (auto f = find_item(c, name, path))
            return f;
    return nullptr;
}

void FileCatalog::append_child(const std::shared_ptr<DirectoryItem>& parent,
                               const std::shared_ptr<DirectoryItem>& child) {
    if (!parent || !child)
        return;
    child->parent = parent;
    parent->children.push_back(child);
    parent->child_count++;
    update_can_unfold(parent);
}

void FileCatalog::update_can_unfold(const std::shared_ptr<DirectoryItem>& item) {
    if (!item)
        return;
    if (!item->children.empty()) {
        item->can_unfold = true;
        return;
    }
    std::error_code ec;
    const fs::path dir = on_disk(item->path);
    item->can_unfold = fs::is_directory(dir, ec) && !ec && !fs::is_empty(dir, ec) && !ec;
}

void FileCatalog::add_entry(const std::shared_ptr<DirectoryItem>& parent, const std::string& name, bool folder) {
    if (!parent)
        return;
    if (auto found = find_by_name(parent, name)) {
        std::fprintf(stderr, "%s%s\n", folder ? "目录已经存在：" : "文件已经存在：", found->path.c_str());
        return;
    }
    auto item = std::make_shared<DirectoryItem>();
    item->name = name;
    item->path = parent->path + "/" + name;
    item->depth = (uint8_t)(parent->depth + 1);
    append_child(parent, item);
    std::printf("%s%s\n", folder ? "目录信息添加成功：" : "文件信息添加成功：", item->path.c_str());
    if (folder)
        update_can_unfold(parent);
}

void FileCatalog::add_directory(const std::shared_ptr<DirectoryItem>& parent, const std::string& name) {
    add_entry(parent, name, true);
}

void FileCatalog::add_file(const std::shared_ptr<DirectoryItem>& parent, const std::string& name) {
    add_entry(parent, name, false);
}

void FileCatalog::remove_item(const std::shared_ptr<DirectoryItem>& item) {
    if (!item)
        return;
    auto parent = item->parent.lock();
    if (!parent) {
        std::fprintf(stderr, "无法删除根目录：%s\n", item->path.c_str());
        return;
    }
    auto it = std::find(parent->children.begin(), parent->children.end(), item);
    if (it == parent->children.end()) {
        std::fprintf(stderr, "项目不存在：%s\n", item->path.c_str());
        return;
    }
    parent->children.erase(it);
    if (parent->child_count)
        parent->child_count--;
    update_can_unfold(parent);
    std::printf("项目信息删除成功：%s\n", item->path.c_str());
}

void FileCatalog::print_tree(const std::shared_ptr<DirectoryItem>& item, int depth) const {
    if (!item)
        return;
    std::printf("%s%s%s%s\n", std::string((size_t)depth * 2, ' ').c_str(), item->selected ? "> " : "",
                item->name.c_str(), item->unfold ? " [展开]" : "");
    if (item->unfold)
        for (const auto& c : item->children)
            print_tree(c, depth + 1);
}
