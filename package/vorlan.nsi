; Per-user setup program of Vorlan, built by package/CMakeLists.txt through makensis with:
;   VERSION    program version, 1.0.0
;   ARCH       x64 or x86: the x64 setup is itself a 64-bit program, the x86 one 32-bit
;   STAGE      folder of the files to ship (stripped binaries, country list)
;   FILES      file of "File" lines for STAGE, one per shipped binary
;   UNFILES    file of "Delete" lines removing those binaries again
;   ICON       the program icon
;   OUTFILE    the setup program to write
; The program keeps VORLAN.DAT, VORLAN.INI and its lock file beside its binaries, so it goes
; into a folder the user may write to: by default %LOCALAPPDATA%\Programs\Vorlan. Installing
; again replaces the binaries only; uninstalling removes only what was installed.

!if "${ARCH}" == "x64"
  Target amd64-unicode
!else
  Target x86-unicode
!endif
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Vorlan"
!define PUBLISHER "Vorlan"

Name "Vorlan ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Vorlan"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "Vorlan ${VERSION} (${ARCH})"

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "Vorlan"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "Vorlan ${VERSION} setup (${ARCH})"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "LegalCopyright" "Copyright (C) 2026 Vorlan"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\VORLAN.EXE"
!define MUI_FINISHPAGE_RUN_TEXT "Start Vorlan"

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; A running copy holds NODE.LCK open without sharing; a lock file left by a copy that was
; killed opens fine and is no reason to stop. Leaves $0 = 1 while a copy runs there.
!macro CheckNotRunning
  StrCpy $0 0
  ${If} ${FileExists} "$INSTDIR\NODE.LCK"
    ClearErrors
    FileOpen $1 "$INSTDIR\NODE.LCK" a
    ${If} ${Errors}
      StrCpy $0 1
    ${Else}
      FileClose $1
    ${EndIf}
  ${EndIf}
!macroend

Section "Vorlan (required)" SecProgram
  SectionIn RO
  !insertmacro CheckNotRunning
  ${If} $0 == 1
    MessageBox MB_OK|MB_ICONEXCLAMATION "Vorlan is running from $INSTDIR.$\r$\nPlease close it, then run the setup again." /SD IDOK
    SetErrorLevel 2
    Quit
  ${EndIf}
  SetOutPath "$INSTDIR"
  ; Only the binaries and the country list: the song file, the settings and backups stay.
  !include "${FILES}"
  File "${STAGE}/VORLAN_Country.txt"
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  CreateShortCut "$SMPROGRAMS\Vorlan.lnk" "$INSTDIR\VORLAN.EXE" "" "$INSTDIR\VORLAN.EXE" 0

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Vorlan"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\VORLAN.EXE,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ; The size of what was installed (not of the user's files), in KB.
  ${GetSize} "$INSTDIR" "/M=*.EXE /S=0K /G=0" $2 $3 $4
  ${GetSize} "$INSTDIR" "/M=*.DLL /S=0K /G=0" $5 $3 $4
  IntOp $2 $2 + $5
  IntOp $2 $2 + 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $2
SectionEnd

Section /o "Desktop shortcut" SecDesktop
  CreateShortCut "$DESKTOP\Vorlan.lnk" "$INSTDIR\VORLAN.EXE" "" "$INSTDIR\VORLAN.EXE" 0
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecProgram} "The program, its libraries and the country list."
  !insertmacro MUI_DESCRIPTION_TEXT ${SecDesktop} "A shortcut to Vorlan on the desktop."
!insertmacro MUI_FUNCTION_DESCRIPTION_END

Section "Uninstall"
  !insertmacro CheckNotRunning
  ${If} $0 == 1
    MessageBox MB_OK|MB_ICONEXCLAMATION "Vorlan is running from $INSTDIR.$\r$\nPlease close it, then uninstall again." /SD IDOK
    SetErrorLevel 2
    Quit
  ${EndIf}
  !include "${UNFILES}"
  Delete "$INSTDIR\VORLAN_Country.txt"
  Delete "$INSTDIR\Uninstall.exe"
  Delete "$SMPROGRAMS\Vorlan.lnk"
  Delete "$DESKTOP\Vorlan.lnk"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  ; Removed only when empty: the user's song file, settings and backups keep it alive.
  RMDir "$INSTDIR"
  ${If} ${FileExists} "$INSTDIR\*.*"
    MessageBox MB_OK|MB_ICONINFORMATION "Vorlan has been removed.$\r$\nYour song file, settings and other files were kept in $INSTDIR." /SD IDOK
  ${EndIf}
SectionEnd
