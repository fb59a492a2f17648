; The Windows installer of Tablivo and Plivex, made by scripts/package-win.sh with makensis.
; It installs for the current user alone, without administrator rights, into a folder the user
; can write to: the settings files and the autosave live beside the programs.
; Defined by the script: TABLIVO_VERSION, PLIVEX_VERSION, STAGE (the portable folder), FILES
; and UNFILES (what to install and remove, listed from that folder), ICON, OUTFILE.
; A 64-bit installer for the 64-bit programs (and for a Wine without 32-bit support).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!include "MUI2.nsh"
!include "FileFunc.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tablivo"
!define PRODUCT "Tablivo ${TABLIVO_VERSION} и Plivex ${PLIVEX_VERSION}"

Name "Tablivo и Plivex"
Caption "Установка Tablivo и Plivex"
UninstallCaption "Удаление Tablivo и Plivex"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Tablivo"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "Tablivo ${TABLIVO_VERSION}"

VIProductVersion "${TABLIVO_VERSION}"
VIAddVersionKey /LANG=1049 "ProductName" "Tablivo и Plivex"
VIAddVersionKey /LANG=1049 "ProductVersion" "${TABLIVO_VERSION}"
VIAddVersionKey /LANG=1049 "FileVersion" "${TABLIVO_VERSION}"
VIAddVersionKey /LANG=1049 "FileDescription" "Установка Tablivo и Plivex"
VIAddVersionKey /LANG=1049 "CompanyName" "SVTL"
VIAddVersionKey /LANG=1049 "LegalCopyright" "SVTL"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_WELCOMEPAGE_TEXT "Программа установит на этот компьютер Tablivo ${TABLIVO_VERSION} (таблица результатов турнира) и Plivex ${PLIVEX_VERSION} (перевод файла турнира в текст).$\r$\n$\r$\nПрограммы ставятся только для вас и не требуют прав администратора. Настройки и автосохранение хранятся в папке программ.$\r$\n$\r$\nНажмите «Далее», чтобы продолжить."
!define MUI_DIRECTORYPAGE_TEXT_TOP "Выберите папку, куда у вас есть право записи: в ней же программы хранят настройки (Tablivo.ini, Plivex.ini) и автосохранения (Temp.tmp, Recovery.tmp)."
!define MUI_FINISHPAGE_RUN "$INSTDIR\Tablivo.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Запустить Tablivo"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Russian"

Section "Tablivo и Plivex"
    SetOutPath "$INSTDIR"
    !include "${FILES}"
    SetOutPath "$INSTDIR"
    WriteUninstaller "$INSTDIR\Uninstall.exe"

    CreateDirectory "$SMPROGRAMS\Tablivo"
    CreateShortcut "$SMPROGRAMS\Tablivo\Tablivo.lnk" "$INSTDIR\Tablivo.exe" "" \
        "$INSTDIR\Tablivo.exe" 0 SW_SHOWNORMAL "" "Таблица результатов турнира"
    CreateShortcut "$SMPROGRAMS\Tablivo\Plivex.lnk" "$INSTDIR\Plivex.exe" "" \
        "$INSTDIR\Plivex.exe" 0 SW_SHOWNORMAL "" "Перевод файла турнира в текст"

    ; "Apps" (and "Programs and Features") list the programs from this key of the user.
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${TABLIVO_VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Tablivo.exe,0"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "SVTL"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; Only what the installer put there is removed: tournament files and anything else the user
; keeps in the folder stay, and so does the folder then.
Section "Uninstall"
    !include "${UNFILES}"
    ; The viewer's lock, left behind by a copy that was killed: the program's, not the user's.
    Delete "$INSTDIR\Tablivo.lock"

    IfFileExists "$INSTDIR\Tablivo.ini" ask
    IfFileExists "$INSTDIR\Plivex.ini" ask
    IfFileExists "$INSTDIR\Temp.tmp" ask
    IfFileExists "$INSTDIR\Recovery.tmp" ask keep
ask:
    ; Unattended (/S), the user's files are kept.
    MessageBox MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON2 \
        "Удалить также ваши настройки (Tablivo.ini, Plivex.ini) и автосохранения таблицы (Temp.tmp, Recovery.tmp)?$\r$\n$\r$\nЕсли вы собираетесь установить программы снова, выберите «Нет»." \
        /SD IDNO IDNO keep
    Delete "$INSTDIR\Tablivo.ini"
    Delete "$INSTDIR\Plivex.ini"
    Delete "$INSTDIR\Temp.tmp"
    Delete "$INSTDIR\Recovery.tmp"
keep:
    Delete "$SMPROGRAMS\Tablivo\Tablivo.lnk"
    Delete "$SMPROGRAMS\Tablivo\Plivex.lnk"
    RMDir "$SMPROGRAMS\Tablivo"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    ; Last, so that whoever waits for it knows the rest is done.
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"
SectionEnd
