# Windows i686 with the mingw-w64 posix compilers: the 32-bit release. Built only; this
# machine runs no 32-bit binaries, so no emulator is set and tests are not registered to run.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(TARVIMO_MINGW_TRIPLE i686-w64-mingw32)

set(CMAKE_C_COMPILER ${TARVIMO_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TARVIMO_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TARVIMO_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TARVIMO_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
