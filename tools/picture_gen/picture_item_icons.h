#pragma once
// The measurement items' icons: a small scope picture of what each item measures.
#include <filesystem>

namespace pic {

// Draws the icon of every measurement item into out (below picture_suc); false when one
// cannot be written or an item has no drawing.
bool write_item_icons(const std::filesystem::path& out);

} // namespace pic
