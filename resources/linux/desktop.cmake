# What a Linux desktop needs to list and start the launcher, all named after the app id: the
# desktop entry, the AppStream metainfo and the icon in the usual hicolor sizes.

configure_file(${CMAKE_CURRENT_LIST_DIR}/launcher.desktop.in ${FH_APP_ID}.desktop @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${FH_APP_ID}.desktop DESTINATION share/applications)

# The release entry: the build's version, dated and described by the changelog's newest entry
# (resources/package.cmake refuses a changelog whose newest entry is another version).
string(JSON FH_RELEASE_SITE_URL GET "${_settings}" release siteUrl)
# A semicolon would split CMake's lists: it stands aside until the notes are one text.
file(READ ${CMAKE_CURRENT_LIST_DIR}/../debian/changelog _changelog)
string(REPLACE "&" "&amp;" _changelog "${_changelog}")
string(REPLACE "<" "&lt;" _changelog "${_changelog}")
string(REPLACE ">" "&gt;" _changelog "${_changelog}")
string(REPLACE ";" "%semicolon%" _changelog "${_changelog}")
string(REPLACE "\n" ";" _changelog "${_changelog}")
set(_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
set(_notes)
set(_item)
foreach(_line IN LISTS _changelog)
  if(_line MATCHES "^ -- .*, ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    set(_day ${CMAKE_MATCH_1})
    set(_year ${CMAKE_MATCH_3})
    list(FIND _months ${CMAKE_MATCH_2} _month)
    break()
  elseif(_line MATCHES "^  \\* (.*)")
    list(APPEND _notes "${_item}")
    set(_item "${CMAKE_MATCH_1}")
  elseif(_line MATCHES "^    (.*)")
    string(APPEND _item " ${CMAKE_MATCH_1}")
  endif()
endforeach()
list(APPEND _notes "${_item}")
list(FILTER _notes EXCLUDE REGEX "^$")
if(NOT DEFINED _month OR _month LESS 0 OR NOT _notes)
  message(FATAL_ERROR "resources/debian/changelog: no dated newest entry with items")
endif()
math(EXPR _month "${_month} + 1")
string(LENGTH "${_day}" _length)
if(_length EQUAL 1)
  set(_day "0${_day}")
endif()
if(_month LESS 10)
  set(_month "0${_month}")
endif()
set(FH_RELEASE_DATE "${_year}-${_month}-${_day}")
set(FH_RELEASE_NOTES "        <ul>\n")
foreach(_note IN LISTS _notes)
  string(APPEND FH_RELEASE_NOTES "          <li>${_note}</li>\n")
endforeach()
string(APPEND FH_RELEASE_NOTES "        </ul>")
string(REPLACE "%semicolon%" ";" FH_RELEASE_NOTES "${FH_RELEASE_NOTES}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/launcher.metainfo.xml.in ${FH_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${FH_APP_ID}.metainfo.xml DESTINATION share/metainfo)

# The icon at 8 bits a channel in each size, made from resources/icon.png with Debian's
# ImageMagick, without the time stamps it would write.
find_program(IMAGEMAGICK_CONVERT NAMES convert-im6.q16 convert REQUIRED)
set(_icons)
foreach(_size 16 24 32 48 64 128 256)
  set(_icon ${CMAKE_BINARY_DIR}/icons/${_size}x${_size}/${FH_APP_ID}.png)
  add_custom_command(
    OUTPUT ${_icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${_size}x${_size}
    COMMAND ${IMAGEMAGICK_CONVERT} ${CMAKE_SOURCE_DIR}/resources/icon.png -resize ${_size}x${_size}
            -depth 8 -strip -define png:exclude-chunks=date,time ${_icon}
    DEPENDS ${CMAKE_SOURCE_DIR}/resources/icon.png
    VERBATIM)
  list(APPEND _icons ${_icon})
  install(FILES ${_icon} DESTINATION share/icons/hicolor/${_size}x${_size}/apps)
endforeach()
add_custom_target(fernhaulers_icons ALL DEPENDS ${_icons})
