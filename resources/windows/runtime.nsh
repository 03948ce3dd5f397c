; Whether the launcher would find a WebView2 runtime, looked for where its loader looks
; (src/shell/win32/runtime.cpp): Call FindRuntime sets $RuntimeFound to 1 or 0 (and uses $0 to
; $3). Shared by the installer and the test of this search (tests/win32/runtime-search.sh).
!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "WordFunc.nsh"

; The library each install holds, the oldest version the launcher works with, and the variable
; that names a fixed-version runtime's folder instead.
!define RUNTIME_LIBRARY "EBWebView\x64\EmbeddedBrowserWebView.dll"
!define RUNTIME_MINIMUM "86.0.616.0"
!define RUNTIME_FOLDER_VARIABLE "WEBVIEW2_BROWSER_EXECUTABLE_FOLDER"

Var RuntimeFound

; Sets $RuntimeFound to 1 when an install of a runtime channel is recorded under Microsoft Edge
; Update's key UPDATE, its library is in the folder the record names (its client state's
; EBWebView, else the version pv below the base folder BASE) and it is not older than the
; launcher takes.
!macro RUNTIME_CHANNEL ROOT UPDATE BASE CLIENT FOLDER
  ${If} $RuntimeFound = 0
    ReadRegStr $0 ${ROOT} "${UPDATE}\Clients\${CLIENT}" "pv"
    ; What an uninstall leaves behind.
    ${If} $0 == "0.0.0.0"
      StrCpy $0 ""
    ${EndIf}
    ReadRegStr $1 ${ROOT} "${UPDATE}\ClientState\${CLIENT}" "EBWebView"
    ${If} $1 != ""
      ${If} $0 == ""
        ${GetFileName} $1 $0
      ${EndIf}
    ${ElseIf} $0 != ""
      ReadEnvStr $2 "${BASE}"
      ${If} $2 != ""
        StrCpy $1 "$2\${FOLDER}\Application\$0"
      ${EndIf}
    ${EndIf}
    ${If} $1 != ""
    ${AndIf} ${FileExists} "$1\${RUNTIME_LIBRARY}"
      ${VersionCompare} $0 ${RUNTIME_MINIMUM} $3
      ${If} $3 <> 2
        StrCpy $RuntimeFound 1
      ${EndIf}
    ${EndIf}
  ${EndIf}
!macroend

; Each channel the launcher takes (the WebView2 Runtime, Microsoft Edge Beta, Dev, Canary),
; installed per machine or per user.
!macro RUNTIME_CHANNELS CLIENT FOLDER
  !insertmacro RUNTIME_CHANNEL HKLM "SOFTWARE\WOW6432Node\Microsoft\EdgeUpdate" \
    "ProgramFiles(x86)" "${CLIENT}" "${FOLDER}"
  !insertmacro RUNTIME_CHANNEL HKCU "Software\Microsoft\EdgeUpdate" "LOCALAPPDATA" \
    "${CLIENT}" "${FOLDER}"
!macroend

; Whether the launcher would find a runtime: a folder named by the override variable (relative
; to the launcher's), which then decides alone, else any channel's install.
Function FindRuntime
  StrCpy $RuntimeFound 0
  ReadEnvStr $1 "${RUNTIME_FOLDER_VARIABLE}"
  ${If} $1 != ""
    StrCpy $2 $1 1 1
    StrCpy $3 $1 2
    ${If} $2 != ":"
    ${AndIf} $3 != "\\"
      StrCpy $1 "$INSTDIR\$1"
    ${EndIf}
    ${If} ${FileExists} "$1\${RUNTIME_LIBRARY}"
      StrCpy $RuntimeFound 1
    ${EndIf}
    Return
  ${EndIf}
  !insertmacro RUNTIME_CHANNELS "{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}" "Microsoft\EdgeWebView"
  !insertmacro RUNTIME_CHANNELS "{2CD8A007-E189-409D-A2C8-9AF4EF3C72AA}" "Microsoft\Edge Beta"
  !insertmacro RUNTIME_CHANNELS "{0D50BFEC-CD6A-4F9A-964C-C7416E3ACB10}" "Microsoft\Edge Dev"
  !insertmacro RUNTIME_CHANNELS "{65C35B14-6C1D-4122-AC46-7148CC9D6497}" "Microsoft\Edge SxS"
FunctionEnd

