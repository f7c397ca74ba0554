# Cross-compiling for 64-bit Windows with Debian's mingw-w64 compilers. The
# -posix variants are used: they have std::thread and std::mutex, which Qt
# needs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(HYGROVANT_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${HYGROVANT_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${HYGROVANT_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${HYGROVANT_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${HYGROVANT_MINGW_TRIPLE}-ar CACHE FILEPATH "Archiver")
set(CMAKE_RANLIB ${HYGROVANT_MINGW_TRIPLE}-ranlib CACHE FILEPATH "Ranlib")

# Libraries and headers come from the mingw sysroot and from the cross-built
# Qt (given as HYGROVANT_QT_PREFIX or through CMAKE_PREFIX_PATH); programs
# (moc, rcc, uic, ...) from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${HYGROVANT_MINGW_TRIPLE})
if(DEFINED HYGROVANT_QT_PREFIX)
  list(APPEND CMAKE_FIND_ROOT_PATH ${HYGROVANT_QT_PREFIX})
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES HYGROVANT_QT_PREFIX)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
