; The launcher's installer, built by makensis from Debian's nsis (./x package): installs per
; user, with no administrator, into %LOCALAPPDATA%\Programs\Fernhaulers, makes a Start-menu
; shortcut and registers its uninstaller under HKEY_CURRENT_USER. /S runs it silently, as the
; self-update's hand-over does. The player's data folder is never touched.
;
; makensis -DVERSION=0.1.14 -DVERSION_QUAD=0.1.14.0 -DLAUNCHER=fernhaulers.exe
;          -DOUTFILE=Fernhaulers-Setup-0.1.14.exe installer.nsi
Unicode true
; The 32-bit stub fails silently under a 64-bit-only Wine; the launcher is 64-bit anyway.
Target amd64-unicode

!ifndef VERSION | VERSION_QUAD | LAUNCHER | OUTFILE
  !error "VERSION, VERSION_QUAD, LAUNCHER and OUTFILE must be defined"
!endif

!include "LogicLib.nsh"

!define PRODUCT "Fernhaulers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
; An update (the self-update's silent run) goes where the launcher already is.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
SetCompressor /SOLID lzma
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion "${VERSION_QUAD}"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "CompanyName" "${PRODUCT}"
VIAddVersionKey "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "${PRODUCT}"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Launcher"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  ; A launcher that has just exited (the self-update's) may hold its file a moment longer:
  ; try again for ten seconds before giving up.
  StrCpy $0 0
  SetOverwrite try
  replace:
    ClearErrors
    File "/oname=fernhaulers.exe" "${LAUNCHER}"
    ${If} ${Errors}
      IntOp $0 $0 + 1
      ${If} $0 < 20
        Sleep 500
        Goto replace
      ${EndIf}
      SetErrorLevel 2
      Abort "The launcher at $INSTDIR could not be replaced."
    ${EndIf}
  SetOverwrite on

  WriteUninstaller "$INSTDIR\Uninstall.exe"
  CreateShortCut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\fernhaulers.exe"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\fernhaulers.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  Delete "$INSTDIR\fernhaulers.exe"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  ; Starting with Windows would now start nothing.
  DeleteRegValue HKCU "${RUN_KEY}" "${PRODUCT}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
