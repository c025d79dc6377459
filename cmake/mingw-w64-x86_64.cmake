# Cross toolchain: 64-bit Windows through Debian's mingw-w64 (posix threading model).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZT_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZT_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZT_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ZT_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${ZT_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# Programs built here run under Wine; ctest starts them through it.
find_program(ZT_WINE NAMES wine wine64 wine-stable REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${ZT_WINE})
