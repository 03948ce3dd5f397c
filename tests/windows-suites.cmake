# The Windows build's tests, run under Wine: the platform-independent suites of tests/ (those
# that need no stand-in site in-process and no Linux facts), the Windows facility tests of
# tests/windows/, and the command line program end to end against the Linux stand-in site.

add_library(fernhaulers_test_support STATIC
  support/fake_app.cpp support/pe_fixture.cpp support/sandbox.cpp support/windows/environment.cpp)
target_include_directories(fernhaulers_test_support PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(fernhaulers_test_support PUBLIC fernhaulers_app GTest::gtest)

# Each run gets a fresh prefix copied from this template, made once per test run (a CTest
# fixture) and removed after it: never at build time, never in the home folder.
set(FH_WINE_TEMPLATE ${CMAKE_BINARY_DIR}/wine-template)
set(FH_WINE_RUN ${CMAKE_CURRENT_SOURCE_DIR}/support/wine-run.sh ${FH_WINE_TEMPLATE})
add_test(NAME wine_prefix_template
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/support/wine-template.sh ${FH_WINE_TEMPLATE})
add_test(NAME wine_prefix_removal COMMAND ${CMAKE_COMMAND} -E rm -rf ${FH_WINE_TEMPLATE})
set_tests_properties(wine_prefix_template PROPERTIES FIXTURES_SETUP wine_prefix LABELS windows)
set_tests_properties(wine_prefix_removal PROPERTIES FIXTURES_CLEANUP wine_prefix LABELS windows)

# A GoogleTest program run whole in one prefix: Wine's start-up is paid once per program. It
# passes when GoogleTest says so: Wine's exit code alone can hide a failed start.
function(fh_wine_gtest name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "FILTER" "ARGS")
  set(filter)
  if(arg_FILTER)
    set(filter --gtest_filter=${arg_FILTER})
  endif()
  add_test(NAME ${name} COMMAND ${FH_WINE_RUN} $<TARGET_FILE:${name}> ${filter} ${arg_ARGS})
  set_tests_properties(${name} PROPERTIES
    FIXTURES_REQUIRED wine_prefix LABELS "windows"
    PASS_REGULAR_EXPRESSION "\\[  PASSED  \\] [0-9]+ test"
    FAIL_REGULAR_EXPRESSION "\\[  FAILED  \\]")
endfunction()

# The shared suites, by file: the others start the stand-in site in-process (Linux's
# cpp-httplib and OpenSSL; so the rest of the updates suite) or drive Linux processes.
set(windows_core_tests
  arguments_test.cpp background_blocks_test.cpp settings_test.cpp sha256_test.cpp ui_log_test.cpp
  utf8_path_test.cpp)
set(windows_crashes_tests names_test.cpp log_excerpt_test.cpp deep_folder_test.cpp)
set(windows_game_tests game_record_test.cpp starter_plan_test.cpp)
set(windows_updates_tests file_writer_test.cpp release_names_test.cpp)
set(windows_web_tests proxy_test.cpp)
# Cases about Linux facts (its folders and variables, Steam's registry.vdf, permission bits,
# xdg-open, desktop entries, names that are not UTF-8); tests/windows/ has their Windows side.
set(windows_core_filter "-UiLog.FallsBackToHomeAndUser:UiLog.OpenLogsCreatesTheFolder:\
UiLog.ALinkInTheLogsPlaceIsNotFollowed:\
Settings.UnwritableFolderFailsWithSystemText:Autostart.*")
set(windows_crashes_filter "-LogExcerpt.LinuxTakesHomeAndUserWhenTheWindowsNamesAreUnset")
set(windows_updates_filter "-FileWriter.ALeftFileIsReplacedAndALinkIsNotFollowed")
set(windows_game_filter "-GameRecord.AFolderNameThatIsNotUtf8IsShownWithReplacements:\
GameRecord.FoundThroughSteam:GameRecord.KeysInOrderPathAsLinuxWritesItAndVersion")

foreach(area core crashes game updates web)
  list(TRANSFORM windows_${area}_tests PREPEND ${area}/)
  add_executable(${area}_tests ${windows_${area}_tests})
  target_link_libraries(${area}_tests PRIVATE fernhaulers_test_support GTest::gtest_main)
  target_compile_definitions(${area}_tests PRIVATE
    FH_TESTDATA="${CMAKE_CURRENT_SOURCE_DIR}/testdata" FH_BINARY_DIR="${CMAKE_BINARY_DIR}")
  fh_wine_gtest(${area}_tests FILTER "${windows_${area}_filter}")
endforeach()

# The command line program end to end against the stand-in site, which runs on Linux: the dev
# build's (./x test builds it first). The site's package carries a Windows game starter.
add_executable(fh-win-starter helpers/windows_starter.cpp)
target_link_options(fh-win-starter PRIVATE -municode)
set(FH_SITE_PROGRAM ${CMAKE_SOURCE_DIR}/build/dev/tools/site/fernhaulers-site
    CACHE FILEPATH "The Linux stand-in site the Windows command line test talks to")
add_test(NAME cli_flow
  COMMAND ${FH_WINE_RUN} ${CMAKE_CURRENT_SOURCE_DIR}/support/windows-cli-flow.sh
          ${FH_SITE_PROGRAM} ${FH_DEV_SITE_STATE} $<TARGET_FILE:fernhaulers-cli>
          $<TARGET_FILE:fh-win-starter> $<TARGET_FILE:fh-win-versioned>)
set_tests_properties(cli_flow PROPERTIES
  FIXTURES_REQUIRED wine_prefix LABELS "windows"
  PASS_REGULAR_EXPRESSION "cli-flow: passed" FAIL_REGULAR_EXPRESSION "FAILED")

# The same program through squid, named only in the user's Windows proxy settings.
add_test(NAME proxy_flow
  COMMAND ${FH_WINE_RUN} ${CMAKE_CURRENT_SOURCE_DIR}/support/windows-proxy-flow.sh
          ${FH_SITE_PROGRAM} ${FH_DEV_SITE_STATE} $<TARGET_FILE:fernhaulers-cli>)
set_tests_properties(proxy_flow PROPERTIES
  FIXTURES_REQUIRED wine_prefix LABELS "windows"
  PASS_REGULAR_EXPRESSION "proxy-flow: passed" FAIL_REGULAR_EXPRESSION "FAILED")

if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/windows/CMakeLists.txt)
  add_subdirectory(windows)
endif()

# The GUI program, its window and its web view host (against a test double of the runtime).
if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/win32/CMakeLists.txt)
  add_subdirectory(win32)
endif()
