#pragma once
// Every hold of the one cell mutex goes through here, labelled with the operation.
#include "DataCellBase.h"

#include <mutex>

#define CELL_LOCK(site) std::unique_lock<std::recursive_mutex> cell_lock_(DataCellBase::mtx)
