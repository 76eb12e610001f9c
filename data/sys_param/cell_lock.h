#pragma once
// Every hold of the one cell mutex goes through the labelled lock guard.
#include "data/sys_param/DataCellBase.h"
#include "base/named_lock.h"

#define CELL_LOCK(site) named_lock cell_lock_(DataCellBase::mtx, "DataCellBase::mtx", site)
