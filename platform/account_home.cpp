#include "platform/account_home.h"

#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <vector>
#endif

namespace hygrovant::platform {

std::string AccountHomeFolder() {
#ifdef _WIN32
    return {};
#else
    // getpwuid_r with the buffer size the system suggests (or a generous
    // one), grown while the entry does not fit.
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
    struct passwd entry {};
    struct passwd* result = nullptr;
    while (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &result) == ERANGE &&
           buffer.size() < (std::size_t{1} << 20))
        buffer.resize(buffer.size() * 2);
    if (!result || !result->pw_dir || result->pw_dir[0] != '/') return {};
    return result->pw_dir;
#endif
}

}  // namespace hygrovant::platform
