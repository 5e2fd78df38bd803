; The installer of Korvane for Windows, made with makensis. The build defines:
;   VERSION   the program's version, three numbers
;   FILES     the folder with Korvane.exe, README.txt and LICENSE.txt
;   ICON      the program's icon file
;   OUTFILE   the installer to write
; Both the installer and its uninstaller run without questions with /S. The
; program starts with Windows when that is ticked on the components page, or
; given as /AUTOSTART on the installer's command line; installed again, it
; keeps the choice made before unless /AUTOSTART or /NOAUTOSTART says
; otherwise. Both close a running Korvane first and change nothing when it
; does not close.

Unicode true
ManifestDPIAware true
SetCompressor /SOLID lzma
; The installer stores no file times, so that it is the same file at every
; build; the installed files take the time they are written.
SetDateSave off
RequestExecutionLevel admin

!define PRODUCT "Korvane"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
; Every running Korvane has one top-level window of this class, whose close
; request ends the program as "Exit" does.
!define APPLICATION_CLASS "KorvaneApplication"
; How long the running programs get to end, in tenths of a second: long
; enough for one that is busy saving a picture.
!define CLOSE_TENTHS 200

Name "${PRODUCT} ${VERSION}"
BrandingText "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES\${PRODUCT}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${PRODUCT} ${VERSION} setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "CompanyName" "The Korvane developers"
VIAddVersionKey "LegalCopyright" "Copyright 2026 The Korvane developers"

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "Sections.nsh"
!include "FileFunc.nsh"
!include "WinMessages.nsh"
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_COMPONENTSPAGE_NODESC
!insertmacro MUI_PAGE_COMPONENTS
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE LeaveDirectoryPage
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
; A tray program shows no window when it starts: the finish page offers to
; start it, so that its icon is there at once.
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Run Korvane"
!define MUI_FINISHPAGE_RUN_FUNCTION RunKorvane
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; Pushes "yes" while a Korvane runs: a window of its class is there, or the
; installed program cannot be written because it still runs, also when its
; windows are already gone.
!macro KORVANE_RUNNING_FUNCTION prefix
Function ${prefix}KorvaneRunning
  FindWindow $R0 "${APPLICATION_CLASS}"
  ${If} $R0 <> 0
    Push yes
    Return
  ${EndIf}
  ${IfNot} ${FileExists} "$INSTDIR\Korvane.exe"
    Push no
    Return
  ${EndIf}
  ClearErrors
  FileOpen $R0 "$INSTDIR\Korvane.exe" a
  ${If} ${Errors}
    Push yes
  ${Else}
    FileClose $R0
    Push no
  ${EndIf}
FunctionEnd
!macroend

; Sends the close request to every running Korvane, again and again so that
; one started meanwhile gets it too, until none runs or the time is up; pushes
; what KorvaneRunning pushed last.
!macro SEND_CLOSE_FUNCTION prefix
Function ${prefix}SendClose
  StrCpy $R2 0
  ${Do}
    FindWindow $R0 "${APPLICATION_CLASS}"
    ${DoWhile} $R0 <> 0
      SendMessage $R0 ${WM_CLOSE} 0 0 /TIMEOUT=1000
      FindWindow $R0 "${APPLICATION_CLASS}" "" 0 $R0
    ${Loop}
    Sleep 100
    Call ${prefix}KorvaneRunning
    Pop $R1
    IntOp $R2 $R2 + 1
    ${If} $R1 == no
    ${OrIf} $R2 >= ${CLOSE_TENTHS}
      ${ExitDo}
    ${EndIf}
  ${Loop}
  Push $R1
FunctionEnd
!macroend

; Closes every running Korvane and pushes "closed", or "running" when one
; stays. The user is asked first, by the installer or the uninstaller as the
; one asking, and asked again when it stays; without questions the programs
; are closed at once.
!macro CLOSE_KORVANE_FUNCTION prefix asker
Function ${prefix}CloseKorvane
  Call ${prefix}KorvaneRunning
  Pop $R1
  ${If} $R1 == yes
  ${AndIfNot} ${Silent}
    ${If} ${Cmd} `MessageBox MB_OKCANCEL|MB_ICONINFORMATION "Korvane is running. ${asker} closes it to go on." IDCANCEL`
      Push running
      Return
    ${EndIf}
  ${EndIf}
  ${DoWhile} $R1 == yes
    Call ${prefix}SendClose
    Pop $R1
    ${If} $R1 == yes
      ${If} ${Cmd} `MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "Korvane did not close. End it with $\"Exit$\" in its menu in the notification area, then choose Retry." /SD IDCANCEL IDCANCEL`
        Push running
        Return
      ${EndIf}
    ${EndIf}
  ${Loop}
  Push closed
FunctionEnd
!macroend

; The permissions Program Files gives the folders in it, for the folder
; Korvane goes to outside it: the system and the administrators may change
; it, users may read and run what is in it, and nothing comes from the folder
; above, where a folder such as C:\Korvane would let every user who logs on
; change the program that starts at everyone's logon and the uninstaller that
; runs with the administrator's rights. The administrators own it.
!define INSTALL_FOLDER_SDDL "O:BAD:PAI(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)"
!define SE_FILE_OBJECT 1
!define SET_OWNER_AND_PROTECTED_DACL 0x80000005
!define FOLDER_TAKEN_TEXT "$INSTDIR exists already. Outside Program Files, setup installs Korvane only into a new folder, which nobody else can have changed."

; Pushes "yes" when $INSTDIR lies outside Program Files, exists and is not
; the folder of the installation there before: someone else may have made
; it, and may hold it open still, so that no permission set now would keep
; them out.
Function InstallFolderTaken
  StrLen $0 "$PROGRAMFILES\"
  StrCpy $1 "$INSTDIR" $0
  ReadRegStr $2 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $1 != "$PROGRAMFILES\"
  ${AndIf} $2 != "$INSTDIR"
  ${AndIf} ${FileExists} "$INSTDIR\*.*"
    Push yes
  ${Else}
    Push no
  ${EndIf}
FunctionEnd

; The directory page goes on only to a folder that can be installed into.
Function LeaveDirectoryPage
  Call InstallFolderTaken
  Pop $0
  ${If} $0 == yes
    MessageBox MB_OK|MB_ICONEXCLAMATION "${FOLDER_TAKEN_TEXT}"
    Abort
  ${EndIf}
FunctionEnd

; Makes $INSTDIR outside Program Files with those permissions from its first
; moment, or gives them again to the folder of the installation before;
; pushes the system's error code, 0 when done. A folder in Program Files has
; them from there and is made as any other.
Function MakeInstallFolder
  StrLen $0 "$PROGRAMFILES\"
  StrCpy $1 "$INSTDIR" $0
  ${If} $1 == "$PROGRAMFILES\"
    Push 0
    Return
  ${EndIf}
  System::Call 'advapi32::ConvertStringSecurityDescriptorToSecurityDescriptorW(w "${INSTALL_FOLDER_SDDL}", i 1, *p .r0, p 0) i .r1 ? e'
  Pop $2
  ${If} $1 == 0
    Push $2
    Return
  ${EndIf}
  ${If} ${FileExists} "$INSTDIR\*.*"
    System::Call 'advapi32::GetSecurityDescriptorOwner(p r0, *p .r3, *i .r4)'
    System::Call 'advapi32::GetSecurityDescriptorDacl(p r0, *i .r4, *p .r5, *i .r6)'
    System::Call 'advapi32::SetNamedSecurityInfoW(w "$INSTDIR", i ${SE_FILE_OBJECT}, i ${SET_OWNER_AND_PROTECTED_DACL}, p r3, p 0, p r5, p 0) i .r1'
  ${Else}
    ${GetParent} "$INSTDIR" $3
    CreateDirectory "$3"
    System::Call '*(i 12, p r0, i 0) p .r4'
    System::Call 'kernel32::CreateDirectoryW(w "$INSTDIR", p r4) i .r1 ? e'
    Pop $2
    System::Free $4
    ${If} $1 == 0
      StrCpy $1 $2
    ${Else}
      StrCpy $1 0
    ${EndIf}
  ${EndIf}
  System::Call 'kernel32::LocalFree(p r0)'
  Push $1
FunctionEnd

; Goes on only when no Korvane runs; otherwise ends with exit code 2 before
; anything has been changed.
!macro CLOSE_KORVANE_OR_STOP prefix
  Call ${prefix}CloseKorvane
  Pop $0
  ${If} $0 != closed
    SetErrorLevel 2
    Abort "Korvane is still running: nothing was changed."
  ${EndIf}
!macroend

!insertmacro KORVANE_RUNNING_FUNCTION ""
!insertmacro KORVANE_RUNNING_FUNCTION "un."
!insertmacro SEND_CLOSE_FUNCTION ""
!insertmacro SEND_CLOSE_FUNCTION "un."
!insertmacro CLOSE_KORVANE_FUNCTION "" "Setup"
!insertmacro CLOSE_KORVANE_FUNCTION "un." "The uninstaller"

Section "${PRODUCT}" SectionProgram
  SectionIn RO
  !insertmacro CLOSE_KORVANE_OR_STOP ""
  ; Ends with exit code 3 before anything has been changed.
  Call InstallFolderTaken
  Pop $0
  ${If} $0 == yes
    SetErrorLevel 3
    Abort "${FOLDER_TAKEN_TEXT} Nothing was installed."
  ${EndIf}
  Call MakeInstallFolder
  Pop $0
  ${If} $0 != 0
    SetErrorLevel 3
    Abort "Setup cannot give $INSTDIR the permissions of Program Files (error $0): nothing was installed."
  ${EndIf}
  SetOutPath "$INSTDIR"
  File "${FILES}\Korvane.exe"
  File "${FILES}\README.txt"
  File "${FILES}\LICENSE.txt"
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\Korvane.exe"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "The Korvane developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "URLInfoAbout" "https://korvane.example/"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Korvane.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetTime} "" "L" $0 $1 $2 $3 $4 $5 $6
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallDate" "$2$1$0"
  ; In kilobytes, as the pages showed it.
  SectionGetSize ${SectionProgram} $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section /o "Start Korvane when Windows starts" SectionAutostart
  WriteRegStr HKLM "${RUN_KEY}" "${PRODUCT}" '"$INSTDIR\Korvane.exe"'
SectionEnd

; Unticked, or installed with /NOAUTOSTART, Korvane no longer starts with
; Windows.
Section "-Autostart off"
  ${IfNot} ${SectionIsSelected} ${SectionAutostart}
    DeleteRegValue HKLM "${RUN_KEY}" "${PRODUCT}"
  ${EndIf}
SectionEnd

; Everything lands for all users: the program, its Start-menu entry, its
; entry in the list of installed programs and its autostart. Autostart is
; ticked when an earlier installation starts with Windows.
Function .onInit
  SetShellVarContext all
  Call CountUninstaller
  ReadRegStr $0 HKLM "${RUN_KEY}" "${PRODUCT}"
  ${If} $0 != ""
    !insertmacro SelectSection ${SectionAutostart}
  ${EndIf}
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/AUTOSTART" $1
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${SectionAutostart}
  ${EndIf}
  ClearErrors
  ${GetOptions} $0 "/NOAUTOSTART" $1
  ${IfNot} ${Errors}
    !insertmacro UnselectSection ${SectionAutostart}
  ${EndIf}
FunctionEnd

; The section counts the files it holds, not the uninstaller it writes; the
; pages show the space the whole installation takes, so the uninstaller is
; written once aside to be measured and added, in kilobytes as the files are.
Function CountUninstaller
  InitPluginsDir
  WriteUninstaller "$PLUGINSDIR\Uninstall.exe"
  FileOpen $0 "$PLUGINSDIR\Uninstall.exe" r
  FileSeek $0 0 END $1
  FileClose $0
  Delete "$PLUGINSDIR\Uninstall.exe"
  IntOp $1 $1 + 1023
  IntOp $1 $1 / 1024
  SectionGetSize ${SectionProgram} $0
  IntOp $0 $0 + $1
  SectionSetSize ${SectionProgram} $0
FunctionEnd

; The installer runs with the administrator's rights; the shell starts the
; program with the user's own, as from the Start menu.
Function RunKorvane
  Exec '"$WINDIR\explorer.exe" "$INSTDIR\Korvane.exe"'
FunctionEnd

Function un.onInit
  SetShellVarContext all
FunctionEnd

Section "Uninstall"
  !insertmacro CLOSE_KORVANE_OR_STOP "un."
  Delete "$INSTDIR\Korvane.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\Uninstall.exe"
  ; Only an empty folder goes: files the user put there stay.
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  DeleteRegValue HKLM "${RUN_KEY}" "${PRODUCT}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  ; The uninstaller runs from a copy of itself in the temporary folder, which
  ; cannot go while it runs: Windows removes it at the next start.
  Delete /REBOOTOK "$EXEPATH"
  RMDir /REBOOTOK "$EXEDIR"
SectionEnd
