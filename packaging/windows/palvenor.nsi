; PALVENOR per-user installer: no administrator rights, %LOCALAPPDATA%\Programs\PALVENOR, a
; Start menu link, and an entry under Settings > Apps. Built by cmake/Windows.cmake with:
;   VERSION, MAKER_NAME, MAKER_WEB  what the entry under Apps shows
;   STAGE                           folder holding the files to install
;   FILE_LIST                       .nsh with one "${PalvenorFile} name" line per file in STAGE
;   START_MENU_TARGET               the installed file the Start menu link opens
;   OUT_FILE                        the installer to write
; Silent: setup.exe /S, uninstall.exe /S.

Unicode true
Target amd64-unicode
RequestExecutionLevel user
SetCompressor /SOLID lzma

!define APP_NAME "PALVENOR"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APP_NAME}"

Name "${APP_NAME} ${VERSION}"
OutFile "${OUT_FILE}"
InstallDir "$LOCALAPPDATA\Programs\${APP_NAME}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${APP_NAME}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "CompanyName" "${MAKER_NAME}"
VIAddVersionKey "FileDescription" "${APP_NAME} ${VERSION} setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "${MAKER_NAME}"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

!macro PalvenorInstallFile NAME
  File "${STAGE}/${NAME}"
!macroend
!macro PalvenorRemoveFile NAME
  Delete "$INSTDIR\${NAME}"
!macroend

Section "Install"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  !define PalvenorFile "!insertmacro PalvenorInstallFile"
  !include "${FILE_LIST}"
  !undef PalvenorFile
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortcut "$SMPROGRAMS\${APP_NAME}.lnk" "$INSTDIR\${START_MENU_TARGET}"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${APP_NAME}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${MAKER_NAME}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "URLInfoAbout" "https://${MAKER_WEB}/"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  Delete "$SMPROGRAMS\${APP_NAME}.lnk"
  !define PalvenorFile "!insertmacro PalvenorRemoveFile"
  !include "${FILE_LIST}"
  !undef PalvenorFile
  Delete "$INSTDIR\uninstall.exe"
  ; Only if empty: files the user put there stay.
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
