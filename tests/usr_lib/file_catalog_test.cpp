// The folder tree model on a temporary tree under each case's own root.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "usr_lib/file_catalog.h"
#include "tests/support/temp_root.h"

namespace {

namespace fs = std::filesystem;

class FileCatalogTest : public ::testing::Test {
protected:
    void mkdir(const std::string& p) { fs::create_directories(root.host(p)); }
    std::shared_ptr<DirectoryItem> item(const std::string& path) {
        auto i = std::make_shared<DirectoryItem>();
        i->path = path;
        i->name = fs::path(path).filename().string();
        return i;
    }
    osc::test::TempRoot root;
};

TEST_F(FileCatalogTest, LoadsFoldersOnlyAndAtMostTheLimit) {
    for (int i = 0; i < 150; i++)
        mkdir("/data/many/f" + std::to_string(i));
    mkdir("/data/many/f7/inner");
    root.write("/data/many/file.txt", "x");
    auto many = item("/data/many");
    load_directory(many, FileCatalog::kFolderLimit);
    EXPECT_EQ(many->children.size(), 100u);
    EXPECT_TRUE(many->can_unfold);
    std::set<std::string> names;
    for (auto& c : many->children) {
        names.insert(c->name);
        EXPECT_EQ(c->depth, 1);
        EXPECT_EQ(c->path, "/data/many/" + c->name);
        EXPECT_EQ(c->can_unfold, c->name == "f7") << c->name;
    }
    EXPECT_EQ(names.count("file.txt"), 0u);

    root.write("/data/files/a.csv", "1");
    root.write("/data/files/b.csv", "2");
    auto files = item("/data/files");
    files->can_unfold = true;
    load_directory(files, FileCatalog::kFolderLimit);
    EXPECT_FALSE(files->can_unfold) << "files only";
    FileCatalog cat(files);
    cat.update_can_unfold(files);
    EXPECT_TRUE(files->can_unfold) << "but it holds entries";

    auto missing = item("/data/none");
    missing->can_unfold = true;
    auto keep = std::make_shared<DirectoryItem>();
    missing->children.push_back(keep);
    load_directory(missing, FileCatalog::kFolderLimit);
    EXPECT_EQ(missing->children.size(), 1u) << "a missing path leaves the item unchanged";
    EXPECT_TRUE(missing->can_unfold);
    auto file = item("/data/files/a.csv");
    load_directory(file, FileCatalog::kFolderLimit);
    EXPECT_TRUE(file->children.empty());
}

TEST_F(FileCatalogTest, UnfoldingReadsTheDiskAndClearsTheSelection) {
    mkdir("/data/tree/a/a1");
    mkdir("/data/tree/b");
    auto r = item("/data/tree");
    FileCatalog cat(r);
    load_directory(r, FileCatalog::kFolderLimit);
    auto a = cat.find_item(r, "a", "/data/tree/a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(cat.find_item(r, "a", "/elsewhere/a"), nullptr);
    cat.set_selected(a);
    cat.toggle_unfold(a);
    EXPECT_TRUE(a->unfold);
    EXPECT_FALSE(a->selected) << "unfolding a selected item clears its selection";
    EXPECT_EQ(cat.get_selected(), nullptr);
    ASSERT_EQ(a->children.size(), 1u);
    cat.set_selected(a);
    cat.toggle_unfold(a);
    EXPECT_FALSE(a->unfold);
    EXPECT_TRUE(a->selected) << "folding keeps it";

    // Unfolding again rereads the disk and replaces the children.
    mkdir("/data/tree/a/a2");
    cat.toggle_unfold(a);
    EXPECT_EQ(a->children.size(), 2u);
    auto b = cat.find_item(r, "b", "/data/tree/b");
    cat.set_selected(b);
    EXPECT_FALSE(a->selected);
    cat.clear_selection(r);
    EXPECT_FALSE(b->selected);
}

TEST_F(FileCatalogTest, AddedItemsAreUniqueInTheSubtree) {
    auto r = item("/data/x");
    mkdir("/data/x");
    FileCatalog cat(r);
    cat.add_directory(r, "sub");
    ASSERT_EQ(r->children.size(), 1u);
    EXPECT_TRUE(r->can_unfold);
    auto sub = r->children[0];
    cat.add_file(sub, "deep");
    testing::internal::CaptureStderr();
    cat.add_directory(r, "deep");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("目录已经存在："), std::string::npos);
    EXPECT_EQ(r->children.size(), 1u);
    testing::internal::CaptureStderr();
    cat.remove_item(r);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("无法删除根目录："), std::string::npos);
    cat.remove_item(sub);
    EXPECT_TRUE(r->children.empty());
    EXPECT_FALSE(r->can_unfold) << "an empty folder on the disk";
}

} // namespace
