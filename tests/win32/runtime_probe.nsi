; The installer's search for a WebView2 runtime (resources/windows/runtime.nsh) on its own: run
; silently, it writes 1 or 0 to runtime-found.txt beside itself, its folder standing in for the
; launcher's.
Unicode true
Target amd64-unicode
!ifndef OUTFILE | RUNTIME_INCLUDE
  !error "OUTFILE and RUNTIME_INCLUDE must be defined"
!endif
OutFile "${OUTFILE}"
RequestExecutionLevel user
SilentInstall silent
!include "${RUNTIME_INCLUDE}"

Section
  StrCpy $INSTDIR "$EXEDIR"
  Call FindRuntime
  FileOpen $0 "$EXEDIR\runtime-found.txt" w
  FileWrite $0 "$RuntimeFound"
  FileClose $0
SectionEnd
