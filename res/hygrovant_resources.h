// The program's resource module: the tables of resources.cpp and the images
// compiled in from hygrovant.qrc.
#pragma once

#include "resource.h"
#include "resources.h"

const platform::ModuleResources& HygrovantResources();

// The maker's contact values, fixed when the program is built.
inline constexpr const char* kContactMailTarget = "mailto:" HYGROVANT_CONTACT_MAIL;
inline constexpr const char* kWebHost = HYGROVANT_WEB_HOST;
