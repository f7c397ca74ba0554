#pragma once

#include <string>

namespace hygrovant::platform {

// The home folder of the account the program runs as, from the password
// database: what the base-directory rules fall back on when HOME is unset
// or not an absolute path. Empty when the database has no absolute home for
// the account, and always empty on Windows, where no such fallback applies.
std::string AccountHomeFolder();

}  // namespace hygrovant::platform
