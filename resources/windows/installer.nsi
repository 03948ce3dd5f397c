; The launcher's installer, built by makensis from Debian's nsis (./x package) with Modern UI 2:
; installs per user, with no administrator, into %LOCALAPPDATA%\Programs\Fernhaulers, makes a
; Start-menu shortcut (and a desktop one when the player asks) and registers its uninstaller
; under HKEY_CURRENT_USER. It speaks English or Turkish, after the system's language. /S runs
; it silently, as the self-update's hand-over does: no page, no question, the launcher not
; started, the folder an earlier install chose kept. The player's data folder is never touched.
;
; makensis -DVERSION=0.1.14 -DVERSION_QUAD=0.1.14.0 -DLAUNCHER=build/fernhaulers-launcher.exe
;          -DLAUNCHER_FILE=fernhaulers-launcher.exe -DOUTFILE=Fernhaulers-Setup-0.1.14.exe -DICON=fernhaulers.ico
;          -DWELCOME_BITMAP=welcome.bmp -DHEADER_BITMAP=header.bmp
;          -DSITE_URL=https://fernhaulers.com -DHELP_URL=https://fernhaulers.com/help
;          -DAPP_ID=com.fernhaulers.launcher installer.nsi
Unicode true
; The 32-bit stub fails silently under a 64-bit-only Wine; the launcher is 64-bit anyway.
Target amd64-unicode

!ifndef VERSION | VERSION_QUAD | LAUNCHER | LAUNCHER_FILE | OUTFILE | ICON | WELCOME_BITMAP | HEADER_BITMAP
  !error "VERSION, VERSION_QUAD, LAUNCHER, LAUNCHER_FILE, OUTFILE, ICON, WELCOME_BITMAP and HEADER_BITMAP must be defined"
!endif
!ifndef SITE_URL | HELP_URL | APP_ID
  !error "SITE_URL, HELP_URL and APP_ID must be defined"
!endif

; With SIGN, a command that signs the program it is given in place (resources/windows/
; signing.cmake): the uninstaller is signed as it is written, before it is packed, and the
; installer last.
!ifdef SIGN
  !uninstfinalize '"${SIGN}" "%1"' = 0
  !finalize '"${SIGN}" "%1"' = 0
!endif

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "WinMessages.nsh"
!include "WinVer.nsh"
!include "WordFunc.nsh"
!include "x64.nsh"
!addincludedir "${__FILEDIR__}"
; FindRuntime and $RuntimeFound: whether the launcher would find a WebView2 runtime.
!include "runtime.nsh"

!define PRODUCT "Fernhaulers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
; The launcher's file before 0.1.15. The client package's game starter is Fernhaulers.exe, and
; Windows' file names ignore case, so the launcher took itself for the starter: an install of
; that name is moved to LAUNCHER_FILE (which only tests of that move set to this name).
!define EARLIER_LAUNCHER_FILE "fernhaulers.exe"
!if "${LAUNCHER_FILE}" != "${EARLIER_LAUNCHER_FILE}"
  !define MOVES_EARLIER_LAUNCHER
!endif
; The class of the launcher's window (src/shell/win32/window.cpp).
!define WINDOW_CLASS "FernhaulersMainWindow"
; Microsoft's Evergreen Bootstrapper, which installs the runtime for the user who runs it.
!define RUNTIME_DOWNLOAD "https://go.microsoft.com/fwlink/p/?LinkId=2124703"
; The web view's profile folder, named after the app id (src/shell/win32/).
!define WEBVIEW_PROFILE "$LOCALAPPDATA\${APP_ID}"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
RequestExecutionLevel user
ManifestDPIAware true
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
; An update (the self-update's silent run) goes where the launcher already is.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
SetCompressor /SOLID lzma
ShowInstDetails nevershow
ShowUninstDetails nevershow
BrandingText "${PRODUCT}"

VIProductVersion "${VERSION_QUAD}"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "CompanyName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${PRODUCT}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${WELCOME_BITMAP}"
!define MUI_HEADERIMAGE
!define MUI_HEADERIMAGE_RIGHT
!define MUI_HEADERIMAGE_BITMAP "${HEADER_BITMAP}"
!define MUI_ABORTWARNING
!define MUI_UNABORTWARNING
; The progress page stays until the player goes on (the uninstaller's does anyway), so that
; a failure can be read there.
!define MUI_FINISHPAGE_NOAUTOCLOSE
; The language page, shown only when the system's language is neither of the two, offers both.
!define MUI_LANGDLL_ALLLANGUAGES
!define MUI_LANGDLL_REGISTRY_ROOT HKCU
!define MUI_LANGDLL_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MUI_LANGDLL_REGISTRY_VALUENAME "InstallerLanguage"

Var FinishText

!define MUI_WELCOMEPAGE_TEXT "$(WelcomeText)"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_PAGE_CUSTOMFUNCTION_PRE FinishPre
!define MUI_PAGE_CUSTOMFUNCTION_SHOW FinishShow
!define MUI_FINISHPAGE_TEXT "$FinishText"
!define MUI_FINISHPAGE_TEXT_LARGE
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "$(StartLauncher)"
!define MUI_FINISHPAGE_RUN_FUNCTION StartLauncher
; The desktop shortcut is offered where the finish page offers a read-me.
!define MUI_FINISHPAGE_SHOWREADME
!define MUI_FINISHPAGE_SHOWREADME_TEXT "$(DesktopShortcut)"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!define MUI_FINISHPAGE_SHOWREADME_FUNCTION CreateDesktopShortcut
!define MUI_FINISHPAGE_LINK "$(RuntimeLink)"
!define MUI_FINISHPAGE_LINK_LOCATION "${RUNTIME_DOWNLOAD}"
!define MUI_FINISHPAGE_NOREBOOTSUPPORT
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The first is the one a system of neither language gets preselected.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Turkish"

LangString WelcomeText ${LANG_ENGLISH} \
  "This installs the ${PRODUCT} launcher, which keeps the ${PRODUCT} multiplayer client for Euro Truck Simulator 2 up to date and starts your sessions.$\r$\n$\r$\nIt is installed for you alone and needs no administrator.$\r$\n$\r$\n$_CLICK"
LangString WelcomeText ${LANG_TURKISH} \
  "Bu sihirbaz ${PRODUCT} başlatıcısını kurar. Başlatıcı, Euro Truck Simulator 2 için ${PRODUCT} çok oyunculu istemcisini güncel tutar ve oturumlarını başlatır.$\r$\n$\r$\nYalnızca senin hesabına kurulur, yönetici izni gerekmez.$\r$\n$\r$\n$_CLICK"
LangString StartLauncher ${LANG_ENGLISH} "&Start ${PRODUCT}"
LangString StartLauncher ${LANG_TURKISH} "${PRODUCT}’ı &başlat"
LangString DesktopShortcut ${LANG_ENGLISH} "Create a &desktop shortcut"
LangString DesktopShortcut ${LANG_TURKISH} "&Masaüstü kısayolu oluştur"
LangString FinishReady ${LANG_ENGLISH} "${PRODUCT} has been installed on your computer.$\r$\n$\r$\nClick Finish to close Setup."
LangString FinishReady ${LANG_TURKISH} "${PRODUCT} bilgisayarına kuruldu.$\r$\n$\r$\nKurulumu kapatmak için Bitir’e tıkla."
LangString FinishNoRuntime ${LANG_ENGLISH} \
  "${PRODUCT} has been installed on your computer.$\r$\n$\r$\nThe launcher needs the Microsoft Edge WebView2 Runtime, which this computer does not have yet. Download Microsoft's installer for it below and run it, then start ${PRODUCT}."
LangString FinishNoRuntime ${LANG_TURKISH} \
  "${PRODUCT} bilgisayarına kuruldu.$\r$\n$\r$\nBaşlatıcı, bu bilgisayarda henüz olmayan Microsoft Edge WebView2 Runtime’a ihtiyaç duyar. Microsoft’un kurulum programını aşağıdan indirip çalıştır, ardından ${PRODUCT}’ı başlat."
LangString RuntimeLink ${LANG_ENGLISH} "Download the WebView2 Runtime from Microsoft"
LangString RuntimeLink ${LANG_TURKISH} "WebView2 Runtime’ı Microsoft’tan indir"
LangString LauncherRunning ${LANG_ENGLISH} \
  "${PRODUCT} is still running. Close it (also in the system tray), then click Retry."
LangString LauncherRunning ${LANG_TURKISH} \
  "${PRODUCT} hâlâ çalışıyor. Onu kapat (sistem tepsisinde de), ardından yeniden dene."
LangString NotReplaced ${LANG_ENGLISH} "The launcher at $INSTDIR could not be replaced."
LangString NotReplaced ${LANG_TURKISH} "$INSTDIR içindeki başlatıcı değiştirilemedi."
LangString NotRemoved ${LANG_ENGLISH} "The launcher at $INSTDIR could not be removed."
LangString NotRemoved ${LANG_TURKISH} "$INSTDIR içindeki başlatıcı kaldırılamadı."
LangString OldWindows ${LANG_ENGLISH} \
  "${PRODUCT} needs Windows 10 or later. Setup closes without installing anything."
LangString OldWindows ${LANG_TURKISH} \
  "${PRODUCT} için Windows 10 veya daha yeni bir sürüm gerekir. Kurulum hiçbir şey kurmadan kapanıyor."
LangString ArmWindows10 ${LANG_ENGLISH} \
  "${PRODUCT} does not run on Windows 10 on ARM; on this computer it needs Windows 11. Setup closes without installing anything."
LangString ArmWindows10 ${LANG_TURKISH} \
  "${PRODUCT}, ARM işlemcili bilgisayarlarda Windows 10 üzerinde çalışmaz; bu bilgisayarda Windows 11 gerekir. Kurulum hiçbir şey kurmadan kapanıyor."

; English or Turkish after the system's language; the language page only for any other.
!macro CHOOSE_LANGUAGE
  System::Call 'kernel32::GetUserDefaultUILanguage() i .r0'
  IntOp $0 $0 & 0x3FF
  ${If} $0 = 0x09
    StrCpy $LANGUAGE ${LANG_ENGLISH}
  ${ElseIf} $0 = 0x1F
    StrCpy $LANGUAGE ${LANG_TURKISH}
  ${ElseIfNot} ${Silent}
    !insertmacro MUI_LANGDLL_DISPLAY
  ${EndIf}
!macroend

; Sets $0 to 0 when the file can be neither written nor found missing: a running launcher
; holds it.
!macro FILE_FREE FILE
  ${If} ${FileExists} "${FILE}"
    ClearErrors
    FileOpen $1 "${FILE}" a
    ${If} ${Errors}
      StrCpy $0 0
    ${Else}
      FileClose $1
    ${EndIf}
  ${EndIf}
!macroend

; Sets $0 to 1 when the launcher's files in $INSTDIR, under its name and its earlier one, can
; be written (or are not there), else 0.
!macro LAUNCHER_FILE_FREE UN
  Function ${UN}LauncherFileFree
    StrCpy $0 1
    !insertmacro FILE_FREE "$INSTDIR\${LAUNCHER_FILE}"
    !ifdef MOVES_EARLIER_LAUNCHER
      !insertmacro FILE_FREE "$INSTDIR\${EARLIER_LAUNCHER_FILE}"
    !endif
  FunctionEnd
!macroend
!insertmacro LAUNCHER_FILE_FREE ""
!insertmacro LAUNCHER_FILE_FREE "un."

; Before the launcher's file is replaced or removed: a running launcher is asked to close (it
; ends when its window closes), and given ten seconds, as is one that has just exited and
; holds its file a moment longer (the self-update's). One still running makes the player
; choose between closing it and retrying, and cancelling; a silent run cancels. Sets $0 to 1
; when the file is free.
!macro CLOSE_LAUNCHER UN
  Function ${UN}CloseLauncher
    retry:
    StrCpy $2 0
    ${Do}
      Call ${UN}LauncherFileFree
      ${If} $0 = 1
        Return
      ${EndIf}
      FindWindow $1 "${WINDOW_CLASS}"
      ${If} $1 <> 0
        SendMessage $1 ${WM_CLOSE} 0 0 /TIMEOUT=2000
      ${EndIf}
      IntOp $2 $2 + 1
      ${If} $2 >= 40
        ${ExitDo}
      ${EndIf}
      Sleep 250
    ${Loop}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(LauncherRunning)" /SD IDCANCEL IDRETRY retry
    StrCpy $0 0
  FunctionEnd
!macroend
!insertmacro CLOSE_LAUNCHER ""
!insertmacro CLOSE_LAUNCHER "un."

; The launcher runs on 64-bit Windows 10 and later; an x64 program runs on an ARM computer only
; under Windows 11 (build 22000), which emulates x64.
Function .onInit
  !insertmacro CHOOSE_LANGUAGE
  ${IfNot} ${AtLeastWin10}
    MessageBox MB_OK|MB_ICONSTOP "$(OldWindows)" /SD IDOK
    Abort
  ${EndIf}
  ${If} ${IsNativeARM64}
  ${AndIfNot} ${AtLeastBuild} 22000
    MessageBox MB_OK|MB_ICONSTOP "$(ArmWindows10)" /SD IDOK
    Abort
  ${EndIf}
FunctionEnd

Function un.onInit
  !insertmacro CHOOSE_LANGUAGE
FunctionEnd

!ifdef MOVES_EARLIER_LAUNCHER
Var HandoverToEnd

; The process ID of this installer's parent.
!macro PARENT_PROCESS OUT
  System::Alloc 48
  Pop $1
  ; PROCESS_BASIC_INFORMATION: the parent's ID is its last member.
  System::Call 'ntdll::NtQueryInformationProcess(p -1, i 0, p r1, i 48, p 0) i .r2'
  StrCpy ${OUT} 0
  ${If} $2 = 0
    System::Call '*$1(l, l, l, l, l, l .s)'
    Pop ${OUT}
  ${EndIf}
  System::Free $1
!macroend

; $3 becomes the command line of the process whose handle is in $4 (which may read its memory),
; or "": from its process environment block's parameters, as winternl.h lays them out.
Function ProcessCommandLine
  StrCpy $3 ""
  System::Alloc 48
  Pop $1
  System::Call 'ntdll::NtQueryInformationProcess(p r4, i 0, p r1, i 48, p 0) i .r2'
  ${If} $2 = 0
    System::Call '*$1(l, p .r5)'
    ; PEB.ProcessParameters, then RTL_USER_PROCESS_PARAMETERS.CommandLine.
    IntPtrOp $5 $5 + 0x20
    System::Call 'kernel32::ReadProcessMemory(p r4, p r5, *p .r5, i 8, p 0) i .r2'
    ${If} $2 <> 0
      IntPtrOp $5 $5 + 0x70
      System::Call 'kernel32::ReadProcessMemory(p r4, p r5, p r1, i 16, p 0) i .r2'
      System::Call '*$1(&i2 .r6, &i2, &i4, p .r5)'
      ; Longer than the hand-over ever is: not one.
      ${If} $2 <> 0
      ${AndIf} $6 < 2000
        System::Free $1
        System::Alloc 2048
        Pop $1
        System::Call 'kernel32::ReadProcessMemory(p r4, p r5, p r1, i r6, p 0) i .r2'
        ${If} $2 <> 0
          System::Call '*$1(&w1023 .r3)'
        ${EndIf}
      ${EndIf}
    ${EndIf}
  ${EndIf}
  System::Free $1
FunctionEnd

; The launcher of the earlier name hands over with a shell that runs this installer and then
; starts the launcher at its earlier path, which is gone by then (on Windows that shows a box
; saying so). Sets $HandoverToEnd to that shell's process handle when this silent run is that
; hand-over: the parent is a shell whose command line ends by starting the earlier launcher.
Function FindEarlierHandover
  StrCpy $HandoverToEnd 0
  ${IfNot} ${Silent}
  ${OrIfNot} ${FileExists} "$INSTDIR\${EARLIER_LAUNCHER_FILE}"
    Return
  ${EndIf}
  !insertmacro PARENT_PROCESS $0
  ; PROCESS_TERMINATE | PROCESS_VM_READ | PROCESS_QUERY_INFORMATION
  System::Call 'kernel32::OpenProcess(i 0x411, i 0, i r0) p .r4'
  ${If} $4 = 0
    Return
  ${EndIf}
  Call ProcessCommandLine
  StrCpy $7 'start "" "$INSTDIR\${EARLIER_LAUNCHER_FILE}""'
  StrLen $8 $7
  IntOp $8 0 - $8
  StrCpy $9 $3 "" $8
  ; StrCmp ignores letter case, as Windows' file names do.
  ${If} $3 != ""
  ${AndIf} $9 == $7
    StrCpy $HandoverToEnd $4
  ${Else}
    System::Call 'kernel32::CloseHandle(p r4)'
  ${EndIf}
FunctionEnd

; The earlier file goes; the autostart value follows the launcher to its name.
Function MoveEarlierLauncher
  ${IfNot} ${FileExists} "$INSTDIR\${EARLIER_LAUNCHER_FILE}"
    Return
  ${EndIf}
  ClearErrors
  Delete "$INSTDIR\${EARLIER_LAUNCHER_FILE}"
  ${If} ${Errors}
    SetErrorLevel 2
    Abort "$(NotReplaced)"
  ${EndIf}
  ReadRegStr $0 HKCU "${RUN_KEY}" "${PRODUCT}"
  ${If} $0 == '"$INSTDIR\${EARLIER_LAUNCHER_FILE}"'
  ${OrIf} $0 == "$INSTDIR\${EARLIER_LAUNCHER_FILE}"
    WriteRegStr HKCU "${RUN_KEY}" "${PRODUCT}" '"$INSTDIR\${LAUNCHER_FILE}"'
  ${EndIf}
FunctionEnd

; The earlier launcher's hand-over ends here instead of starting a file that is gone, and the
; launcher under its name is started as that shell would have.
Function EndEarlierHandover
  System::Call 'kernel32::TerminateProcess(p $HandoverToEnd, i 0)'
  System::Call 'kernel32::CloseHandle(p $HandoverToEnd)'
  StrCpy $HandoverToEnd 0
  SetOutPath "$INSTDIR"
  Exec '"$INSTDIR\${LAUNCHER_FILE}"'
FunctionEnd
!endif

Section "Launcher"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  Call CloseLauncher
  ${If} $0 <> 1
    SetErrorLevel 2
    Abort "$(NotReplaced)"
  ${EndIf}
  !ifdef MOVES_EARLIER_LAUNCHER
    Call FindEarlierHandover
  !endif
  ClearErrors
  File "/oname=${LAUNCHER_FILE}" "${LAUNCHER}"
  ${If} ${Errors}
    SetErrorLevel 2
    Abort "$(NotReplaced)"
  ${EndIf}
  !ifdef MOVES_EARLIER_LAUNCHER
    Call MoveEarlierLauncher
  !endif

  WriteUninstaller "$INSTDIR\Uninstall.exe"
  CreateShortCut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\${LAUNCHER_FILE}"
  ${If} ${FileExists} "$DESKTOP\${PRODUCT}.lnk"
    CreateShortCut "$DESKTOP\${PRODUCT}.lnk" "$INSTDIR\${LAUNCHER_FILE}"
  ${EndIf}

  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${LAUNCHER_FILE}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "URLInfoAbout" "${SITE_URL}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "HelpLink" "${HELP_URL}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallerLanguage" "$LANGUAGE"
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  !ifdef MOVES_EARLIER_LAUNCHER
    ${If} $HandoverToEnd <> 0
      Call EndEarlierHandover
    ${EndIf}
  !endif
SectionEnd

Function FinishPre
  Call FindRuntime
  ${If} $RuntimeFound = 1
    StrCpy $FinishText "$(FinishReady)"
  ${Else}
    StrCpy $FinishText "$(FinishNoRuntime)"
  ${EndIf}
FunctionEnd

; Without the runtime the launcher could only say that it cannot start: it is not started
; unless the player asks, and the page offers Microsoft's download instead.
Function FinishShow
  ${If} $RuntimeFound = 1
    ShowWindow $mui.FinishPage.Link ${SW_HIDE}
  ${Else}
    SendMessage $mui.FinishPage.Run ${BM_SETCHECK} ${BST_UNCHECKED} 0
  ${EndIf}
FunctionEnd

Function StartLauncher
  SetOutPath "$INSTDIR"
  Exec '"$INSTDIR\${LAUNCHER_FILE}"'
FunctionEnd

Function CreateDesktopShortcut
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  CreateShortCut "$DESKTOP\${PRODUCT}.lnk" "$INSTDIR\${LAUNCHER_FILE}"
FunctionEnd

; The web view's profile (its cache, cookies and page storage) goes with the launcher; the data
; folder, which holds the player's settings, logs and client package, stays. The web view's
; browser processes may hold its files a moment after the launcher has closed.
Function un.RemoveWebViewProfile
  StrCpy $2 0
  ${Do}
    RMDir /r "${WEBVIEW_PROFILE}"
    ${IfNot} ${FileExists} "${WEBVIEW_PROFILE}\*.*"
      Return
    ${EndIf}
    IntOp $2 $2 + 1
    ${If} $2 >= 40
      Return
    ${EndIf}
    Sleep 250
  ${Loop}
FunctionEnd

Section "Uninstall"
  SetShellVarContext current
  Call un.CloseLauncher
  ${If} $0 <> 1
    SetErrorLevel 2
    Abort "$(NotRemoved)"
  ${EndIf}
  Delete "$INSTDIR\${LAUNCHER_FILE}"
  Delete "$INSTDIR\${EARLIER_LAUNCHER_FILE}"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  Delete "$DESKTOP\${PRODUCT}.lnk"
  ; Starting with Windows would now start nothing.
  DeleteRegValue HKCU "${RUN_KEY}" "${PRODUCT}"
  Call un.RemoveWebViewProfile
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
