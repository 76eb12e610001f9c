#pragma once
// A key-to-text table of the active language loaded from one XML file of the language
// package (an element per key under one named root element).
#include <map>
#include <mutex>
#include <string>

class LanguageXmlTexts {
public:
    explicit LanguageXmlTexts(const char* root_name) : root_name_(root_name) {}
    virtual ~LanguageXmlTexts() = default;

    // Replaces the table from a file (host path); false for an empty path, an unreadable
    // file or another root element (the table is then empty).
    bool load(const std::string& host_path);
    // The text of key; " " when the key is empty or missing.
    std::string get_text(const std::string& key);
    // Copy of every pair (diagnostics and tests).
    std::map<std::string, std::string> pairs();
    void clear();

private:
    const char* root_name_;
    std::map<std::string, std::string> texts_;
    std::mutex mtx_;
};
