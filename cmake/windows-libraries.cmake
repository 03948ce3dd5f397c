# The libraries of the Windows build: curl, libsodium and GoogleTest from the folder the
# toolchain names (built by tools/windows-deps/build.sh), the header-only JSON and fmt from
# Debian's own packages, and the system's import libraries.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             "${CMAKE_SOURCE_DIR}/tools/windows-deps/build.sh" "${FH_WINDOWS_DEPS}/stamps/curl")
if(NOT EXISTS "${FH_WINDOWS_DEPS}/stamps/curl")
  message(FATAL_ERROR "no Windows libraries in ${FH_WINDOWS_DEPS}: run ./x setup")
endif()

# Only these two header folders of /usr/include: the rest is Linux's.
set(_headers "${CMAKE_BINARY_DIR}/debian-headers")
file(MAKE_DIRECTORY "${_headers}")
foreach(_dir fmt nlohmann)
  if(NOT EXISTS "/usr/include/${_dir}")
    message(FATAL_ERROR "/usr/include/${_dir} is missing: run ./x setup")
  endif()
  file(CREATE_LINK "/usr/include/${_dir}" "${_headers}/${_dir}" SYMBOLIC)
endforeach()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${_headers}")
# gcc 12's mingw has no <format>; fmt is used as headers alone.
add_library(fmt::fmt INTERFACE IMPORTED)
target_include_directories(fmt::fmt SYSTEM INTERFACE "${_headers}")
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY)

# curl's own target carries the static define its .pc file lacks.
find_package(CURL REQUIRED CONFIG)
set(FH_CURL CURL::libcurl)

add_library(fh_sodium STATIC IMPORTED)
set_target_properties(fh_sodium PROPERTIES IMPORTED_LOCATION "${FH_WINDOWS_DEPS}/lib/libsodium.a")
target_include_directories(fh_sodium SYSTEM INTERFACE "${FH_WINDOWS_DEPS}/include")
target_compile_definitions(fh_sodium INTERFACE SODIUM_STATIC)
target_link_libraries(fh_sodium INTERFACE advapi32)
set(FH_SODIUM fh_sodium)

# Unicode Win32 calls throughout; the system libraries src/platform/windows/ calls into.
add_compile_definitions(UNICODE _UNICODE NOMINMAX _WIN32_WINNT=0x0A00)
set(FH_PLATFORM_LIBRARIES bcrypt advapi32 iphlpapi ws2_32 version shell32 ole32 winhttp)
