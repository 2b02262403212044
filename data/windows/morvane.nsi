; The Windows installer: built by makensis from the staged install folder
; (cmake/wininstall.cmake passes STAGE, VERSION and OUTFILE, and ICON when the
; program has one). It installs for the current user alone, so it needs no
; administrator: the programs go to %LOCALAPPDATA%\Programs\Morvane, where
; they also keep config.ini, log.txt and screens\ (the program keeps its files
; beside itself). The uninstaller leaves those three alone unless asked: the
; component "Настройки и журнал" on its page, or /PURGE on its command line.
;   makensis /DSTAGE=stage /DVERSION=3.1 /DOUTFILE=morvane-3.1-setup.exe morvane.nsi
; A 64-bit installer for the 64-bit programs (and for a Wine without 32-bit support).
Target amd64-unicode
!include "MUI2.nsh"
!include "FileFunc.nsh"

!ifndef STAGE | VERSION | OUTFILE
  !error "STAGE, VERSION and OUTFILE are given on makensis's command line"
!endif

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Morvane"
!define CLASS "Morvane.Script"

Name "Morvane"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Morvane"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel user
SetCompressor /SOLID lzma
VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=1049 "ProductName" "Morvane"
VIAddVersionKey /LANG=1049 "FileDescription" "Установка Morvane"
VIAddVersionKey /LANG=1049 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "LegalCopyright" "Morvane"
!ifdef ICON
  !define MUI_ICON "${ICON}"
  !define MUI_UNICON "${ICON}"
!endif

!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\morvane-gui.exe"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Russian"

Section "Morvane" SecProgram
  SectionIn RO
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File "${STAGE}\morvane.exe"
  File "${STAGE}\morvane-gui.exe"
  File "${STAGE}\mrv_hook.dll"
  File "${STAGE}\help.html"
  SetOutPath "$INSTDIR\sound"
  File "${STAGE}\sound\*.wav"
  SetOutPath "$INSTDIR\examples"
  File "${STAGE}\examples\*.mvs"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortcut "$SMPROGRAMS\Morvane.lnk" "$INSTDIR\morvane-gui.exe"

  ; .mvs files open in the windows.
  WriteRegStr HKCU "Software\Classes\.mvs" "" "${CLASS}"
  WriteRegStr HKCU "Software\Classes\${CLASS}" "" "Сценарий Morvane"
  WriteRegStr HKCU "Software\Classes\${CLASS}\DefaultIcon" "" "$INSTDIR\morvane-gui.exe,0"
  WriteRegStr HKCU "Software\Classes\${CLASS}\shell\open\command" "" '"$INSTDIR\morvane-gui.exe" "%1"'
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Morvane"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Morvane"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\morvane-gui.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "-un.Morvane"
  SetShellVarContext current
  Delete "$INSTDIR\morvane.exe"
  Delete "$INSTDIR\morvane-gui.exe"
  Delete "$INSTDIR\mrv_hook.dll"
  Delete "$INSTDIR\help.html"
  Delete "$INSTDIR\sound\play.wav"
  Delete "$INSTDIR\sound\stop.wav"
  Delete "$INSTDIR\sound\record.wav"
  Delete "$INSTDIR\sound\beep.wav"
  RMDir "$INSTDIR\sound"
  Delete "$INSTDIR\examples\demo.mvs"
  RMDir "$INSTDIR\examples"
  Delete "$SMPROGRAMS\Morvane.lnk"

  ; The association only when it is still ours.
  ReadRegStr $0 HKCU "Software\Classes\.mvs" ""
  StrCmp $0 "${CLASS}" 0 +2
    DeleteRegKey HKCU "Software\Classes\.mvs"
  DeleteRegKey HKCU "Software\Classes\${CLASS}"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd

Section /o "un.Настройки и журнал" SecUserFiles
  Delete "$INSTDIR\config.ini"
  Delete "$INSTDIR\log.txt"
  RMDir /r "$INSTDIR\screens"
SectionEnd

Section "-un.Folder"
  Delete "$INSTDIR\uninstall.exe"
  ; Only when nothing of the user's is left in it.
  RMDir "$INSTDIR"
SectionEnd

LangString DESC_UserFiles ${LANG_RUSSIAN} "config.ini, log.txt и снимки экрана (screens) в папке программы."
!insertmacro MUI_UNFUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecUserFiles} $(DESC_UserFiles)
!insertmacro MUI_UNFUNCTION_DESCRIPTION_END

Function un.onInit
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/PURGE" $R1
  IfErrors +2
    SectionSetFlags ${SecUserFiles} ${SF_SELECTED}
FunctionEnd
