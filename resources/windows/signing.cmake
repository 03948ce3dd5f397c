# Authenticode signing of what the installer build makes: the launcher before it is packed, the
# uninstaller as makensis writes it and the installer last (tools/sign/authenticode.sh, with
# Debian's osslsigncode). The certificate is a PKCS#12 file (FH_SIGN_PKCS12), or a certificate
# and its key (FH_SIGN_CERT, FH_SIGN_KEY), with FH_SIGN_PASSWORD_FILE naming the file that holds
# their password and FH_SIGN_TIMESTAMP_URL a time-stamping server, each set with -D or in the
# environment of the configure step (./x package configures afresh). Only file names and the
# server's address reach the build files; the password stays in its file.
#
# Sets FH_SIGN_LAUNCHER (the command that signs the packed launcher, or nothing),
# FH_SIGN_DEFINE (makensis' -DSIGN=…, or nothing), FH_SIGN_INPUTS and FH_SIGNING ("signed" or
# the reason the files are unsigned).

foreach(_setting FH_SIGN_PKCS12 FH_SIGN_CERT FH_SIGN_KEY FH_SIGN_PASSWORD_FILE FH_SIGN_TIMESTAMP_URL)
  if(NOT DEFINED ${_setting} AND DEFINED ENV{${_setting}})
    set(${_setting} "$ENV{${_setting}}")
  endif()
endforeach()

set(FH_SIGN_LAUNCHER "")
set(FH_SIGN_DEFINE "")
set(FH_SIGN_INPUTS "")
if(FH_SIGN_PKCS12 OR (FH_SIGN_CERT AND FH_SIGN_KEY))
  find_program(OSSLSIGNCODE osslsigncode REQUIRED)
  if(FH_SIGN_PKCS12)
    set(_sign_args --pkcs12 ${FH_SIGN_PKCS12})
  else()
    set(_sign_args --cert ${FH_SIGN_CERT} --key ${FH_SIGN_KEY})
  endif()
  if(FH_SIGN_PASSWORD_FILE)
    list(APPEND _sign_args --password-file ${FH_SIGN_PASSWORD_FILE})
  endif()
  if(FH_SIGN_TIMESTAMP_URL)
    list(APPEND _sign_args --timestamp ${FH_SIGN_TIMESTAMP_URL})
  endif()
  list(APPEND _sign_args --name ${FH_PRODUCT_NAME} --url ${FH_SITE_URL})
  # One command for the build and for makensis, which runs it through the shell: the settings
  # go into a script, each quoted for sh.
  set(_quoted "")
  foreach(_arg IN LISTS _sign_args)
    string(REPLACE "'" "'\\''" _arg "${_arg}")
    string(APPEND _quoted " '${_arg}'")
  endforeach()
  set(FH_SIGN_SCRIPT ${CMAKE_BINARY_DIR}/sign-windows-program.sh)
  file(CONFIGURE OUTPUT ${FH_SIGN_SCRIPT} CONTENT
       "#!/bin/sh\n# Made by CMake (resources/windows/signing.cmake): signs the programs named.\nexec '${CMAKE_SOURCE_DIR}/tools/sign/authenticode.sh'${_quoted} \"$@\"\n")
  file(CHMOD ${FH_SIGN_SCRIPT} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
       GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  set(FH_SIGN_LAUNCHER COMMAND ${FH_SIGN_SCRIPT} ${FH_PACKAGED_LAUNCHER})
  set(FH_SIGN_DEFINE -DSIGN=${FH_SIGN_SCRIPT})
  set(FH_SIGN_INPUTS ${FH_SIGN_SCRIPT} ${CMAKE_SOURCE_DIR}/tools/sign/authenticode.sh)
  set(FH_SIGNING "signed")
else()
  file(REMOVE ${CMAKE_BINARY_DIR}/sign-windows-program.sh)
  set(FH_SIGNING "unsigned: no signing certificate")
  message(STATUS "The launcher, the installer and its uninstaller are made unsigned: no signing "
                 "certificate (FH_SIGN_PKCS12, or FH_SIGN_CERT and FH_SIGN_KEY)")
endif()
