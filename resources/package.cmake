# The Debian package (cpack -G DEB in a build folder; ./x package makes it from the release
# preset): what the install rules put under /usr, the changelog, copyright and manual pages
# Debian wants, and the runtime dependencies dpkg-shlibdeps names for the linked libraries.

# The changelog's newest entry must be this version, or the package would contradict itself.
file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/debian/changelog" _newest LIMIT_COUNT 1)
if(NOT _newest MATCHES "^fernhaulers \\(${FH_VERSION}\\) ")
  message(FATAL_ERROR "resources/debian/changelog: the newest entry is not version ${FH_VERSION}")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             "${CMAKE_CURRENT_LIST_DIR}/debian/changelog")

# Debian keeps changelogs and manual pages compressed, without the time stamp gzip would write.
set(_compressed)
foreach(_file changelog fernhaulers.6 fernhaulers-cli.6)
  set(_gz "${CMAKE_BINARY_DIR}/debian/${_file}.gz")
  add_custom_command(
    OUTPUT "${_gz}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/debian"
    COMMAND gzip -9nc "${CMAKE_CURRENT_LIST_DIR}/debian/${_file}" > "${_gz}"
    DEPENDS "${CMAKE_CURRENT_LIST_DIR}/debian/${_file}"
    VERBATIM)
  list(APPEND _compressed "${_gz}")
endforeach()
add_custom_target(fernhaulers_package_docs ALL DEPENDS ${_compressed})
install(FILES "${CMAKE_BINARY_DIR}/debian/changelog.gz" "${CMAKE_CURRENT_LIST_DIR}/debian/copyright"
        DESTINATION share/doc/fernhaulers)
install(FILES "${CMAKE_BINARY_DIR}/debian/fernhaulers.6.gz"
              "${CMAKE_BINARY_DIR}/debian/fernhaulers-cli.6.gz"
        DESTINATION share/man/man6)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME fernhaulers)
set(CPACK_PACKAGE_VERSION "${FH_VERSION}")
set(CPACK_PACKAGE_VENDOR "${FH_PRODUCT_NAME}")
set(CPACK_PACKAGE_CONTACT "Fernhaulers <launcher@fernhaulers.com>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}/package")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # fernhaulers_{version}_amd64.deb
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://fernhaulers.com")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# The first line is the synopsis; CPack indents the rest and marks the empty line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "launcher of the Fernhaulers multiplayer service for ETS2
Fernhaulers is an online multiplayer service for Euro Truck Simulator 2.
The launcher finds the game, keeps the service's client package up to date
from a signed release, signs the player in through the web site, shows news,
events and servers, starts a session and turns crash evidence into reports.

The package holds the launcher's window, its command-line tool
(fernhaulers-cli), the desktop entry, the icon and the AppStream metadata.")
include(CPack)
