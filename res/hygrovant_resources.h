// The program's resource module: the tables of hygrovant_resources.cpp and
// the images compiled in from hygrovant.qrc.
#pragma once

#include "platform/resource_tables.h"
#include "res/resource_ids.h"

namespace hygrovant::res {

const platform::ModuleResources& HygrovantResources();

}  // namespace hygrovant::res
