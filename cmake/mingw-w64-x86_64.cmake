# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (the -posix
# thread model, so std::thread and std::mutex work).
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#         -DQV_WINDOWS_PREFIX=$HOME/.cache/quorvane/windows-x64 ...
# QV_WINDOWS_PREFIX is the library prefix that tools/windows-deps builds;
# it falls back to the environment variable of the same name, then to the
# script's default.
# An exe that needs no MinGW runtime DLL links with
#   -static-libgcc -static-libstdc++ -Wl,-Bstatic -lstdc++ -lwinpthread -Wl,-Bdynamic
# (the driver's own -lpthread comes last and would import libwinpthread-1.dll).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_qv_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_qv_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_qv_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${_qv_triple}-windres)

if(NOT QV_WINDOWS_PREFIX)
  if(DEFINED ENV{QV_WINDOWS_PREFIX} AND NOT "$ENV{QV_WINDOWS_PREFIX}" STREQUAL "")
    set(QV_WINDOWS_PREFIX "$ENV{QV_WINDOWS_PREFIX}")
  else()
    set(QV_WINDOWS_PREFIX "$ENV{HOME}/.cache/quorvane/windows-x64")
  endif()
endif()
set(QV_WINDOWS_PREFIX "${QV_WINDOWS_PREFIX}" CACHE PATH
    "Prefix of the cross-built Windows libraries (tools/windows-deps)")
# try_compile projects configure with this file again: hand them the prefix.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QV_WINDOWS_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${_qv_triple} "${QV_WINDOWS_PREFIX}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
