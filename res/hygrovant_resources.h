// The program's resource module: the tables of resources.cpp and the images
// compiled in from hygrovant.qrc.
#pragma once

#include "resource.h"
#include "resources.h"

const platform::ModuleResources& HygrovantResources();
