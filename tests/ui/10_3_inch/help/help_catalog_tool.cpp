// Prints the catalogue and the pages of help files as the help window reads them, one line per
// entry ("E <depth> <name>") followed by its page's blocks ("B <type> <level> <text>", line
// breaks written as \n), for help_catalog_check.py to compare with an independent reader.
#include <cstdio>
#include <string>

#include "ui/10_3_inch/help/FileExplorerHelp.h"

namespace {

std::string escaped(const std::string& s) {
    std::string out;
    for (char c : s)
        out += c == '\n' ? std::string("\\n") : c == '\\' ? std::string("\\\\") : std::string(1, c);
    return out;
}

void print(FileExplorerHelp& r, const FileExplorer::CatalogList& list) {
    for (const auto& e : list) {
        std::printf("E %d %s\n", e->depth, e->name.c_str());
        r.content().clear();
        r.load_page(e, false);
        for (const auto& b : r.content()) {
            std::string all;
            for (size_t i = 0; i < b->strings.size(); i++)
                all += (i ? "|" : "") + escaped(b->strings[i]);
            std::printf("B %u %u %s\n", b->type, b->level, all.c_str());
        }
        print(r, e->children);
    }
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; i++) {
        const std::string path = argv[i];
        const size_t cut = path.find_last_of('/');
        FileExplorerHelp r(path.substr(0, cut + 1), path.substr(cut + 1));
        if (!r.loaded()) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 1;
        }
        std::printf("F %s\n", argv[i]);
        print(r, r.catalog());
    }
    return 0;
}
