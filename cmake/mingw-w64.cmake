# SPDX-License-Identifier: MIT
# Cross-compiles kesto.exe for 64-bit Windows with MinGW-w64:
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
# The program is linked statically, so kesto.exe is the one file to copy.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(kesto_mingw x86_64-w64-mingw32)
# The POSIX thread model: the output's writer thread is a std::thread, which
# the win32 model of g++ 12 does not have.
find_program(kesto_mingw_cxx NAMES ${kesto_mingw}-g++-posix ${kesto_mingw}-g++ REQUIRED)
set(CMAKE_CXX_COMPILER ${kesto_mingw_cxx})
find_program(CMAKE_RC_COMPILER NAMES ${kesto_mingw}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${kesto_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
