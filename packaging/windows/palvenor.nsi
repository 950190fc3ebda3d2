; PALVENOR per-user installer: no administrator rights, %LOCALAPPDATA%\Programs\PALVENOR, a
; Start menu link, and an entry under Settings > Apps. Built by cmake/Windows.cmake with:
;   VERSION, MAKER_NAME, MAKER_WEB  what the entry under Apps shows
;   STAGE                           folder holding the files to install
;   FILE_LIST                       .nsh with one "${PalvenorFile} name" line per file in STAGE
;   START_MENU_TARGET               the installed file the Start menu link opens
;   DISPLAY_ICON                    (optional) the installed program whose icon the entry shows
;   WEB_PAGE                        (optional) the installed browser page: a second Start menu
;                                   link opens it in the default browser
;   OUT_FILE                        the installer to write
;
; Silent: setup.exe /S [/D=FOLDER], and the entry's QuietUninstallString
; ("...\uninstall.exe" /S _?=FOLDER). Exit status of both, silent or not:
;   0  done
;   1  cancelled on one of the pages
;   2  a file could not be replaced or removed (the message says which and why); every file is
;      checked before the first one changes, so this normally leaves everything as it was
;   3  PALVENOR runs from the folder (silent, or Cancel when asked to close it): nothing changed
; A bare "uninstall.exe /S" hands over to a copy of itself in the temporary folder and returns 0
; at once, as every NSIS uninstaller does; the entry's commands carry _?= so that whoever runs
; them waits for the outcome. A running program cannot delete its own file, so the uninstaller
; leaves a copy of itself in the temporary folder that removes uninstall.exe and the folder as
; soon as it has ended (that copy stays behind, as NSIS's own hand-over copy does).
;
; Installing into another folder than the entry names moves the installation: the new one is
; put in place first, then the old folder loses the files listed here and its uninstaller (what
; the user put there stays, and with it the folder). One entry, one link, no orphans.
; A program file marked read-only is the installation's own: replaced and removed all the same.

Unicode true
Target amd64-unicode
RequestExecutionLevel user
SetCompressor /SOLID lzma

!include FileFunc.nsh
!include LogicLib.nsh

!define APP_NAME "PALVENOR"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APP_NAME}"
!define PAGE_LINK "$SMPROGRAMS\${APP_NAME} in the browser.lnk"
!define EXIT_FILE_ERROR 2
!define EXIT_RUNNING 3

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

Var Dir       ; the folder the file list is applied to
Var Running   ; the listed programs running from $Dir, ", " between
Var Problem   ; "name: reason" for the first file that could not be replaced or removed
Var OldDir    ; installer: the folder the entry names, when another one still installed there
Var OtherLive ; uninstaller: 1 when the entry and the link belong to an installation elsewhere
Var ProbeSelf ; 1 when the uninstaller in $INSTDIR is to be replaced too (the installer)

; ---- Shared by the installer and the uninstaller (each needs its own copy: "un." names) ----

!macro PalvenorRunningFile NAME
  Push "$Dir\${NAME}"
  Call ${PFX}IsRunning
  Pop $0
  ${If} $0 = 1
    ${If} $Running != ""
      StrCpy $Running "$Running, "
    ${EndIf}
    StrCpy $Running "$Running${NAME}"
  ${EndIf}
!macroend

!macro PalvenorProbeFile NAME
  ${If} $Problem == ""
    Push "$Dir\${NAME}"
    Call ${PFX}ProbeFile
    Pop $0
    ${If} $0 != ""
      StrCpy $Problem "$Dir\${NAME}: $0"
    ${EndIf}
  ${EndIf}
!macroend

!macro PalvenorRemoveFile NAME
  ${If} $Problem == ""
    ClearErrors
    ; Clears a read-only mark first.
    Delete "$Dir\${NAME}"
    ${If} ${Errors}
      Push "$Dir\${NAME}"
      Call ${PFX}ProbeFile
      Pop $0
      ${If} $0 == ""
        StrCpy $0 "it would not go"
      ${EndIf}
      StrCpy $Problem "$Dir\${NAME}: $0"
    ${EndIf}
  ${EndIf}
!macroend

!macro PalvenorShared UN
!define /redef PFX "${UN}"

; The identity of a file or folder (volume serial number and file index), so that short names,
; other spellings, junctions and substituted drives compare equal. "" when it cannot be opened.
Function ${UN}FileId
  Exch $0
  Push $1
  Push $2
  Push $3
  Push $4
  Push $5
  ; FILE_READ_ATTRIBUTES, share everything, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS (folders).
  System::Call 'kernel32::CreateFileW(w r0, i 0x80, i 7, p 0, i 3, i 0x02000000, p 0) p .r1'
  StrCpy $0 ""
  ${If} $1 P<> -1
    ; BY_HANDLE_FILE_INFORMATION: 13 DWORDs; the serial is the 8th, the index the 12th and 13th.
    System::Alloc 52
    Pop $2
    System::Call 'kernel32::GetFileInformationByHandle(p r1, p r2) i .r3'
    ${If} $3 <> 0
      System::Call '*$2(i, i, i, i, i, i, i, i .r3, i, i, i, i .r4, i .r5)'
      StrCpy $0 "$3:$4:$5"
    ${EndIf}
    System::Free $2
    System::Call 'kernel32::CloseHandle(p r1)'
  ${EndIf}
  Pop $5
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

; 1 when a running process was started from this very file, else 0. By the file's identity, so
; a copy running from elsewhere (the zip unpacked in Downloads) does not count.
Function ${UN}IsRunning
  Exch $0
  Push $1
  Push $2
  Push $3
  Push $4
  Push $5
  Push $6
  Push $7
  Push $0
  Call ${UN}FileId
  Pop $1
  StrCpy $0 0
  ${If} $1 != ""
    ; Room for 4096 process ids.
    System::Alloc 16384
    Pop $2
    System::Call 'kernel32::K32EnumProcesses(p r2, i 16384, *i .r3) i .r4'
    ${If} $4 <> 0
      IntOp $3 $3 / 4
      StrCpy $4 0
      ${While} $4 < $3
        IntOp $5 $4 * 4
        IntPtrOp $5 $2 + $5
        System::Call '*$5(i .r5)'
        ; PROCESS_QUERY_LIMITED_INFORMATION: granted for the user's own processes.
        System::Call 'kernel32::OpenProcess(i 0x1000, i 0, i r5) p .r6'
        ${If} $6 P<> 0
          System::Call 'kernel32::QueryFullProcessImageNameW(p r6, i 0, w .r7, *i ${NSIS_MAX_STRLEN}) i .r5'
          System::Call 'kernel32::CloseHandle(p r6)'
          ${If} $5 <> 0
            Push $7
            Call ${UN}FileId
            Pop $7
            ${If} $7 == $1
              StrCpy $0 1
              ${Break}
            ${EndIf}
          ${EndIf}
        ${EndIf}
        IntOp $4 $4 + 1
      ${EndWhile}
    ${EndIf}
    System::Free $2
  ${EndIf}
  Pop $7
  Pop $6
  Pop $5
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

; Whether a file could be replaced or removed now: "" when it can or is not there, else the
; system's reason (another program holds it, access denied, a folder of that name). A read-only
; mark is no reason: installing and removing clear it.
Function ${UN}ProbeFile
  Exch $0
  Push $1
  Push $2
  Push $3
  StrCpy $3 ""
  System::Call 'kernel32::GetFileAttributesW(w r0) i .r1'
  ${If} $1 <> -1
    ${If} $1 & 1
      StrCpy $2 0x00010100 ; DELETE | FILE_WRITE_ATTRIBUTES
    ${Else}
      StrCpy $2 0x40010000 ; GENERIC_WRITE | DELETE
    ${EndIf}
    ; Shares everything: fails only where replacing or removing would.
    System::Call 'kernel32::CreateFileW(w r0, i r2, i 7, p 0, i 3, i 0, p 0) p .r1 ?e'
    Pop $2
    ${If} $1 P= -1
      System::Call 'kernel32::FormatMessageW(i 0x1200, p 0, i r2, i 0, w .r3, i ${NSIS_MAX_STRLEN}, p 0) i .r1'
      ${If} $1 = 0
        StrCpy $3 "system error $2"
      ${EndIf}
      ${Do}
        StrCpy $1 $3 1 -1
        ${If} $1 == "$\n"
        ${OrIf} $1 == "$\r"
        ${OrIf} $1 == " "
          StrCpy $3 $3 -1
        ${Else}
          ${Break}
        ${EndIf}
      ${Loop}
    ${Else}
      System::Call 'kernel32::CloseHandle(p r1)'
    ${EndIf}
  ${EndIf}
  StrCpy $0 $3
  Pop $3
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

; Sets $Running for $Dir.
Function ${UN}FindRunning
  StrCpy $Running ""
  ${If} $Dir != ""
    !define PalvenorFile "!insertmacro PalvenorRunningFile"
    !include "${FILE_LIST}"
    !undef PalvenorFile
  ${EndIf}
FunctionEnd

; Sets $Problem for the listed files in $Dir, and for its uninstaller when $1 is 1.
Function ${UN}ProbeFiles
  ${If} $Dir != ""
    !define PalvenorFile "!insertmacro PalvenorProbeFile"
    !include "${FILE_LIST}"
    !undef PalvenorFile
    ${If} $1 = 1
      !insertmacro PalvenorProbeFile "uninstall.exe"
    ${EndIf}
  ${EndIf}
FunctionEnd

; Removes the listed files from $Dir, up to the first that will not go ($Problem).
Function ${UN}RemoveFiles
  !define PalvenorFile "!insertmacro PalvenorRemoveFile"
  !include "${FILE_LIST}"
  !undef PalvenorFile
FunctionEnd

; Ends the run with an exit status and, unless silent, a message.
Function ${UN}Fail
  Exch $0 ; the message
  Exch
  Exch $1 ; the exit status
  SetErrorLevel $1
  MessageBox MB_OK|MB_ICONSTOP "$0" /SD IDOK
  Abort "$0"
FunctionEnd

; Asks until no listed program runs from $INSTDIR (or, when set, $OldDir): the files of a
; running program can be neither replaced nor removed, and leaving some of them behind would
; leave a mixed or a half-removed installation. Silent: fails at once, before any change.
Function ${UN}WaitNotRunning
  ${Do}
    StrCpy $Dir $INSTDIR
    Call ${UN}FindRunning
    StrCpy $1 $Running
    StrCpy $2 $INSTDIR
    ${If} $1 == ""
    ${AndIf} $OldDir != ""
      StrCpy $Dir $OldDir
      Call ${UN}FindRunning
      StrCpy $1 $Running
      StrCpy $2 $OldDir
    ${EndIf}
    ${If} $1 == ""
      ${Break}
    ${EndIf}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${APP_NAME} is running from $2 ($1).$\r$\n$\r$\nClose it, then click Retry. Cancel leaves everything as it is." /SD IDCANCEL IDRETRY retry
    SetErrorLevel ${EXIT_RUNNING}
    Abort "${APP_NAME} is running from $2 ($1); nothing was changed."
    retry:
  ${Loop}
FunctionEnd

; Asks until every file to be replaced or removed can be (after the running check, this is
; another program holding one, or the system refusing access).
Function ${UN}WaitFilesFree
  ${Do}
    StrCpy $Problem ""
    StrCpy $Dir $INSTDIR
    StrCpy $1 $ProbeSelf
    Call ${UN}ProbeFiles
    StrCpy $Dir $OldDir
    StrCpy $1 1
    Call ${UN}ProbeFiles
    ${If} $Problem == ""
      ${Break}
    ${EndIf}
    MessageBox MB_RETRYCANCEL|MB_ICONSTOP "This file cannot be changed:$\r$\n$Problem$\r$\n$\r$\nClose the program that uses it, then click Retry. Cancel leaves everything as it is." /SD IDCANCEL IDRETRY retry
    SetErrorLevel ${EXIT_FILE_ERROR}
    Abort "This file cannot be changed: $Problem. Nothing was changed."
    retry:
  ${Loop}
FunctionEnd

!macroend

!insertmacro PalvenorShared ""
!insertmacro PalvenorShared "un."
!define /redef PFX ""

; ---- Installer ----

!macro PalvenorInstallFile NAME
  ${If} $Problem == ""
    SetFileAttributes "$INSTDIR\${NAME}" NORMAL
    ClearErrors
    File "${STAGE}/${NAME}"
    ${If} ${Errors}
      Push "$INSTDIR\${NAME}"
      Call ProbeFile
      Pop $0
      ${If} $0 == ""
        StrCpy $0 "it could not be written"
      ${EndIf}
      StrCpy $Problem "$INSTDIR\${NAME}: $0"
    ${EndIf}
  ${EndIf}
!macroend

!macro PalvenorAddSize NAME
  FileOpen $0 "$INSTDIR\${NAME}" r
  FileSeek $0 0 END $1
  FileClose $0
  IntOp $2 $2 + $1
!macroend

Section "Install"
  SetShellVarContext current
  ; Failures are reported below, not skipped in silence.
  SetOverwrite try

  ; Where the entry says the program is installed now, unless that is this folder (or gone).
  ReadRegStr $OldDir HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $OldDir != ""
    Push $OldDir
    Call FileId
    Pop $0
    Push $INSTDIR
    Call FileId
    Pop $1
    ${If} $0 == $1
    ${OrIfNot} ${FileExists} "$OldDir\uninstall.exe"
      StrCpy $OldDir ""
    ${EndIf}
  ${EndIf}

  Call WaitNotRunning
  StrCpy $ProbeSelf 1
  Call WaitFilesFree

  ClearErrors
  SetOutPath "$INSTDIR"
  ${If} ${Errors}
    Push ${EXIT_FILE_ERROR}
    Push "The folder $INSTDIR cannot be created."
    Call Fail
  ${EndIf}
  StrCpy $Problem ""
  !define PalvenorFile "!insertmacro PalvenorInstallFile"
  !include "${FILE_LIST}"
  !undef PalvenorFile
  ${If} $Problem == ""
    SetFileAttributes "$INSTDIR\uninstall.exe" NORMAL
    ClearErrors
    WriteUninstaller "$INSTDIR\uninstall.exe"
    ${If} ${Errors}
      StrCpy $Problem "$INSTDIR\uninstall.exe: cannot be written"
    ${EndIf}
  ${EndIf}
  ${If} $Problem != ""
    Push ${EXIT_FILE_ERROR}
    Push "This file could not be replaced: $Problem. The installation is incomplete; close the program that uses it and run setup again."
    Call Fail
  ${EndIf}

  ClearErrors
  CreateShortcut "$SMPROGRAMS\${APP_NAME}.lnk" "$INSTDIR\${START_MENU_TARGET}"
  ${If} ${Errors}
    Push ${EXIT_FILE_ERROR}
    Push "The Start menu link $SMPROGRAMS\${APP_NAME}.lnk cannot be written."
    Call Fail
  ${EndIf}
!ifdef WEB_PAGE
  ; A link to the page itself: the shell opens it with whatever opens .html files, the user's
  ; default browser.
  ClearErrors
  CreateShortcut "${PAGE_LINK}" "$INSTDIR\${WEB_PAGE}"
  ${If} ${Errors}
    Push ${EXIT_FILE_ERROR}
    Push "The Start menu link ${PAGE_LINK} cannot be written."
    Call Fail
  ${EndIf}
!endif

  ; What Settings > Apps shows: the size of the installed files in KiB, rounded up.
  StrCpy $2 0
  !define PalvenorFile "!insertmacro PalvenorAddSize"
  !include "${FILE_LIST}"
  !undef PalvenorFile
  !insertmacro PalvenorAddSize "uninstall.exe"
  IntOp $2 $2 + 1023
  IntOp $2 $2 / 1024

  ; A fresh entry: nothing left over from an earlier version's.
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  ClearErrors
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${APP_NAME}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${MAKER_NAME}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "URLInfoAbout" "https://${MAKER_WEB}/"
!ifdef DISPLAY_ICON
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${DISPLAY_ICON}"
!endif
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $2
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  ; _?= runs the uninstaller in place, so whoever runs these waits for it and gets its status.
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" _?=$INSTDIR'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S _?=$INSTDIR'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${If} ${Errors}
    Push ${EXIT_FILE_ERROR}
    Push "The entry under Settings > Apps cannot be written."
    Call Fail
  ${EndIf}

  ; The installation moved: the old folder keeps only what the user put there.
  ${If} $OldDir != ""
    StrCpy $Dir $OldDir
    StrCpy $Problem ""
    Call RemoveFiles
    !insertmacro PalvenorRemoveFile "uninstall.exe"
    ${If} $Problem != ""
      Push ${EXIT_FILE_ERROR}
      Push "${APP_NAME} is installed in $INSTDIR, but the earlier installation in $OldDir could not be removed: $Problem. Delete that folder by hand."
      Call Fail
    ${EndIf}
    RMDir "$OldDir"
  ${EndIf}
SectionEnd

; ---- Uninstaller ----

; Removes the uninstaller, the folder if nothing else is in it, and the entry unless it names
; another folder that still holds an uninstaller (then this one was an orphan, and the entry is
; that installation's). Tries for ten seconds: the process that ran the uninstaller from there
; may still be ending.
Function un.Finish
  StrCpy $2 0
  ${Do}
    ClearErrors
    Delete "$INSTDIR\uninstall.exe"
    ${IfNot} ${Errors}
    ${OrIf} $2 >= 40
      ${Break}
    ${EndIf}
    Sleep 250
    IntOp $2 $2 + 1
  ${Loop}
  ; Only if empty: files the user put there stay.
  RMDir "$INSTDIR"
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 == ""
  ${OrIfNot} ${FileExists} "$0\uninstall.exe"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
  ${EndIf}
FunctionEnd

; /FINISH=PID: the copy the uninstaller leaves behind when it ran in place (see below). It
; waits for that process to end, then removes what it could not.
Function un.onInit
  ${un.GetParameters} $0
  ClearErrors
  ${un.GetOptions} $0 "/FINISH=" $1
  ${IfNot} ${Errors}
    ; SYNCHRONIZE
    System::Call 'kernel32::OpenProcess(i 0x00100000, i 0, i r1) p .r2'
    ${If} $2 P<> 0
      System::Call 'kernel32::WaitForSingleObject(p r2, i -1) i'
      System::Call 'kernel32::CloseHandle(p r2)'
    ${EndIf}
    Call un.Finish
    Quit
  ${EndIf}
FunctionEnd

Section "Uninstall"
  SetShellVarContext current
  StrCpy $OldDir ""

  ; The link is another installation's when the entry names another folder that still holds an
  ; uninstaller (this one is an orphan left by an older version).
  StrCpy $OtherLive 0
  ReadRegStr $4 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $4 != ""
  ${AndIf} ${FileExists} "$4\uninstall.exe"
    Push $4
    Call un.FileId
    Pop $0
    Push $INSTDIR
    Call un.FileId
    Pop $1
    ${If} $0 != $1
      StrCpy $OtherLive 1
    ${EndIf}
  ${EndIf}

  Call un.WaitNotRunning
  ; The uninstaller itself is dealt with last.
  StrCpy $ProbeSelf 0
  Call un.WaitFilesFree

  StrCpy $Dir $INSTDIR
  StrCpy $Problem ""
  Call un.RemoveFiles
  ${If} $Problem != ""
    Push ${EXIT_FILE_ERROR}
    Push "This file could not be removed: $Problem. ${APP_NAME} is only partly removed; close the program that uses it and run the uninstaller again."
    Call un.Fail
  ${EndIf}
  ${If} $OtherLive = 0
    Delete "$SMPROGRAMS\${APP_NAME}.lnk"
    ; Whether or not this version installed the page: an earlier one may have.
    Delete "${PAGE_LINK}"
  ${EndIf}

  Push $EXEPATH
  Call un.FileId
  Pop $0
  Push "$INSTDIR\uninstall.exe"
  Call un.FileId
  Pop $1
  ${If} $1 != ""
  ${AndIf} $0 == $1
    ; Run in place (the entry's commands): a running program can be neither deleted nor moved
    ; (NSIS keeps its own file open), so a copy in the temporary folder finishes once this
    ; process has ended, as NSIS's own hand-over copy would have run from there.
    GetTempFileName $2
    System::Call 'kernel32::GetCurrentProcessId() i .r3'
    ClearErrors
    CopyFiles /SILENT "$EXEPATH" "$2"
    Exec '"$2" /S /FINISH=$3 _?=$INSTDIR'
    ${If} ${Errors}
      Push ${EXIT_FILE_ERROR}
      Push "$INSTDIR\uninstall.exe cannot be removed: no copy of it could be started in $TEMP. Delete the folder $INSTDIR by hand."
      Call un.Fail
    ${EndIf}
  ${Else}
    Call un.Finish
    ${If} ${FileExists} "$INSTDIR\uninstall.exe"
      Push "$INSTDIR\uninstall.exe"
      Call un.ProbeFile
      Pop $0
      Push ${EXIT_FILE_ERROR}
      Push "This file could not be removed: $INSTDIR\uninstall.exe: $0. Run the uninstaller again."
      Call un.Fail
    ${EndIf}
  ${EndIf}
SectionEnd
