#include "data/language/LanguageXmlTexts.h"

#include "base/named_lock.h"

#include <cstdio>
#include <cstring>
#include <mxml.h>

namespace {

// Element children only: the layout (line breaks, indentation) of the file is free.
mxml_node_t* first_element(mxml_node_t* n) {
    for (; n; n = mxmlGetNextSibling(n)) {
        if (mxmlGetType(n) != MXML_ELEMENT)
            continue;
        const char* name = mxmlGetElement(n);
        // The XML declaration and comments are elements to mxml.
        if (name && (name[0] == '?' || name[0] == '!'))
            continue;
        return n;
    }
    return nullptr;
}

std::string element_text(mxml_node_t* e) {
    std::string text;
    for (mxml_node_t* c = mxmlGetFirstChild(e); c; c = mxmlGetNextSibling(c)) {
        if (mxmlGetType(c) == MXML_OPAQUE) {
            const char* t = mxmlGetOpaque(c);
            if (t)
                text += t;
        }
    }
    return text;
}

} // namespace

bool LanguageXmlTexts::load(const std::string& host_path) {
    named_lock lk(mtx_, "language_mtx", "load");
    texts_.clear();
    if (host_path.empty())
        return false;
    std::FILE* f = std::fopen(host_path.c_str(), "r");
    if (!f) {
        std::fprintf(stderr, "language texts: cannot open %s\n", host_path.c_str());
        return false;
    }
    const bool empty = std::fgetc(f) == EOF;
    std::rewind(f);
    // The file's nodes go below a holder of ours: a file that breaks off half way leaves what
    // was read attached to it, and deleting the holder frees all of it. The root element is
    // then the first element below the holder, whether or not a declaration comes first.
    mxml_node_t* tree = mxmlNewElement(MXML_NO_PARENT, "file");
    const bool read = !empty && mxmlLoadFile(tree, f, MXML_OPAQUE_CALLBACK) != nullptr;
    std::fclose(f);
    if (!read) {
        mxmlDelete(tree);
        std::fprintf(stderr, "language texts: %s %s\n", host_path.c_str(), empty ? "is empty" : "is not well-formed XML");
        return false;
    }
    mxml_node_t* root = first_element(mxmlGetFirstChild(tree));
    bool ok = root && std::strcmp(mxmlGetElement(root), root_name_) == 0;
    if (!ok)
        std::fprintf(stderr, "language texts: %s has no <%s> root element\n", host_path.c_str(), root_name_);
    if (ok) {
        for (mxml_node_t* e = first_element(mxmlGetFirstChild(root)); e;
             e = first_element(mxmlGetNextSibling(e))) {
            std::string key = mxmlGetElement(e);
            std::string text = element_text(e);
            if (key.empty() || text.empty())
                continue;
            texts_.emplace(key, text); // the first text of a key stays
        }
    }
    mxmlDelete(tree);
    return ok;
}

std::string LanguageXmlTexts::get_text(const std::string& key) {
    if (key.empty())
        return " ";
    named_lock lk(mtx_, "language_mtx", "get_text");
    auto it = texts_.find(key);
    return it == texts_.end() ? std::string(" ") : it->second;
}

std::map<std::string, std::string> LanguageXmlTexts::pairs() {
    named_lock lk(mtx_, "language_mtx", "pairs");
    return texts_;
}

void LanguageXmlTexts::clear() {
    named_lock lk(mtx_, "language_mtx", "clear");
    texts_.clear();
}
