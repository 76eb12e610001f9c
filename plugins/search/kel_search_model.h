#pragma once
// The search settings as parameter cells (search_cell_list.h), created in the table's order,
// persisted each to its own file. The model stores and reads; kel_search_control adds the
// setter rules and the hardware commands.
#include "data/sys_param/DataCellIO.h"
#include "plugins/search/search_cell_list.h"

#include <memory>
#include <vector>

class kel_search_model {
public:
    kel_search_model();
    // Production never destroys the model; tests do, between simulated restarts.
    ~kel_search_model();
    kel_search_model(const kel_search_model&) = delete;
    kel_search_model& operator=(const kel_search_model&) = delete;

#define SEARCH_MODEL_S(id, T, def, mn, mx, push) DataCellIO<T>* id = nullptr;
#define SEARCH_MODEL_T(id, n) DataCellIO<char>* id = nullptr;
#define SEARCH_MODEL_W(id, push) DataCellIO<unsigned char>* id = nullptr;
#define SEARCH_MODEL_C(id, push) DataCellIO<unsigned char>* id = nullptr;
    SEARCH_CELLS(SEARCH_MODEL_S, SEARCH_MODEL_T, SEARCH_MODEL_W, SEARCH_MODEL_C)
#undef SEARCH_MODEL_S
#undef SEARCH_MODEL_T
#undef SEARCH_MODEL_W
#undef SEARCH_MODEL_C

    // Every cell, in creation order.
    const std::vector<DataCellBase*>& cells() const { return created_; }

private:
    struct Values {
#define SEARCH_VAL_S(id, T, def, mn, mx, push) T id;
#define SEARCH_VAL_T(id, n) char id[n];
#define SEARCH_VAL_W(id, push) unsigned char id[SEARCH_WIDTH_BYTES];
#define SEARCH_VAL_C(id, push) unsigned char id[SEARCH_CODE_BYTES];
        SEARCH_CELLS(SEARCH_VAL_S, SEARCH_VAL_T, SEARCH_VAL_W, SEARCH_VAL_C)
#undef SEARCH_VAL_S
#undef SEARCH_VAL_T
#undef SEARCH_VAL_W
#undef SEARCH_VAL_C
    };
    template <typename C>
    C* keep(C* cell) {
        owned_.emplace_back(cell);
        created_.push_back(cell);
        return cell;
    }

    std::unique_ptr<Values> values_;
    std::vector<std::unique_ptr<DataCellBase>> owned_;
    std::vector<DataCellBase*> created_;
};
