# Cross build for 64-bit Windows with Debian's mingw-w64 (posix thread model, so std::thread
# works). Every program is linked statically: it runs with no DLL beside it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(FH_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${FH_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${FH_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${FH_MINGW_TRIPLE}-windres)

# The libraries built from Debian's source packages by tools/windows-deps/build.sh, in the
# machine-wide folder named after the recipe (that script and this file): a change to either
# points the build at a fresh set, which ./x setup makes.
file(READ "${CMAKE_CURRENT_LIST_DIR}/../tools/windows-deps/build.sh" _fh_recipe)
file(READ "${CMAKE_CURRENT_LIST_FILE}" _fh_toolchain)
string(SHA256 _fh_hash "${_fh_recipe}${_fh_toolchain}")
string(SUBSTRING "${_fh_hash}" 0 16 _fh_hash)
set(FH_WINDOWS_DEPS "/var/cache/fernhaulers/mingw-${_fh_hash}")

set(CMAKE_FIND_ROOT_PATH /usr/${FH_MINGW_TRIPLE} ${FH_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
