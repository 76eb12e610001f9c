#pragma once
// The base of the file readers of the help window: the catalogue (the top-level entries, in
// document order) and the content of the page last loaded (its blocks in order).
#include <memory>
#include <vector>

#include "ui/10_3_inch/help/catalog_item.h"
#include "ui/10_3_inch/help/help_block.h"

class FileExplorer {
public:
    using CatalogList = std::vector<std::shared_ptr<catalog_item>>;
    using ContentList = std::vector<std::shared_ptr<help_block>>;

    virtual ~FileExplorer() = default;
    // Builds the catalogue; the base has none to build.
    virtual bool build_catalog() { return true; }
    virtual bool is_valid() { return true; }

    CatalogList& catalog() { return catalog_; }
    ContentList& content() { return content_; }

protected:
    CatalogList catalog_;
    ContentList content_;
};
