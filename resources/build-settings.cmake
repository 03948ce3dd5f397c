# Build settings from resources/build-settings.json, the one place that holds them (the page's
# build reads the same file). Release builds carry the service's values; the dev preset points
# at the stand-in site on 127.0.0.1, whose CA certificate and update key live in the build
# folder: the key is made here on first configure, the CA by the site on its first run.

file(READ "${CMAKE_CURRENT_LIST_DIR}/build-settings.json" _settings)
string(JSON FH_PRODUCT_NAME GET "${_settings}" productName)
string(JSON FH_VERSION GET "${_settings}" version)
string(JSON FH_APP_ID GET "${_settings}" appId)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             "${CMAKE_CURRENT_LIST_DIR}/build-settings.json")

if(FH_DEV_SETTINGS)
  set(FH_SETTINGS_MODE dev)
  set(FH_DEV_SITE_STATE "${CMAKE_BINARY_DIR}/site-state")
  file(MAKE_DIRECTORY "${FH_DEV_SITE_STATE}")
  set(_key "${FH_DEV_SITE_STATE}/update-key.pem")
  if(NOT EXISTS "${_key}")
    execute_process(COMMAND openssl genpkey -algorithm ed25519 -out "${_key}"
                    RESULT_VARIABLE _rc ERROR_QUIET)
    if(NOT _rc EQUAL 0)
      message(FATAL_ERROR "could not make the development update key with openssl")
    endif()
  endif()
  # The raw public key is the last 32 bytes of its DER form.
  execute_process(
    COMMAND sh -c "openssl pkey -in '${_key}' -pubout -outform DER | tail -c 32 | base64 -w0"
    OUTPUT_VARIABLE FH_UPDATE_KEY RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0 OR FH_UPDATE_KEY STREQUAL "")
    message(FATAL_ERROR "could not read the development update key")
  endif()
  set(FH_CA_FILE "${FH_DEV_SITE_STATE}/ca.pem")
  if(WIN32 AND CMAKE_CROSSCOMPILING)
    # The development Windows build runs under Wine, whose drive Z: is the Linux root.
    set(FH_CA_FILE "Z:${FH_CA_FILE}")
  endif()
  set(FH_DEV_BUILD 1)
else()
  set(FH_SETTINGS_MODE release)
  string(JSON FH_UPDATE_KEY GET "${_settings}" release updateKey)
  set(FH_CA_FILE "")
  set(FH_DEV_BUILD 0)
endif()
string(JSON FH_SITE_URL GET "${_settings}" ${FH_SETTINGS_MODE} siteUrl)
string(JSON FH_DISCORD_URL GET "${_settings}" ${FH_SETTINGS_MODE} discordUrl)
