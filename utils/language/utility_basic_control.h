#pragma once
// The language setting of the basic utility settings: the index of the active language
// package. (Only the language part; the other basic settings belong to the utility pages.)
#include "DataCellIO.h"
#include "Singleton_template.h"

class kel_obj;

class utility_basic_control : public Singleton_template<utility_basic_control> {
public:
    unsigned char get_language();
    // Stores the index quietly, reloads the texts, then stores it with notification so
    // that every bound UI object reloads its texts. Returns 1.
    int set_language(unsigned char index, bool unused = false);
    void bind_language(kel_obj* obj);

private:
    friend class Singleton_template<utility_basic_control>;
    utility_basic_control();

    unsigned char language_ = 0;
    DataCellIO<unsigned char>* language_cell_;
};
