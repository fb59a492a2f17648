#!/usr/bin/env bash
# Puts Tablivo and Plivex from this folder into the user's application menu: a desktop entry
# for each that starts the program here, and their icons. Running it again after the folder
# has moved points the entries at the new place. uninstall-menu.sh takes it all out again.
set -euo pipefail

programs=(Tablivo Plivex)

die() {
    printf '%s\n' "$@" >&2
    exit 1
}

# The folder of the real script, even when started through a link; the trailing x keeps a
# name that ends in a line break from losing it to the command substitution.
here=$(readlink -f -- "${BASH_SOURCE[0]}" && printf x)
here=${here%$'\n'x}
here=${here%/*}

case $here in
*$'\n'*)
    die "Ошибка: в пути к папке программ есть перевод строки; пункт меню такой путь не выразит. Переименуйте папку:" \
        "Error: the path of the program folder contains a line break, which a menu entry cannot hold. Rename the folder:" \
        "  $here" ;;
esac
if ! printf '%s' "$here" | iconv -f UTF-8 -t UTF-8 >/dev/null 2>&1; then
    die "Ошибка: путь к папке программ не в кодировке UTF-8; пункт меню такой путь не выразит. Переименуйте папку." \
        "Error: the path of the program folder is not valid UTF-8, which a menu entry cannot hold. Rename the folder."
fi

for program in "${programs[@]}"; do
    if [[ ! -f $here/$program || ! -x $here/$program ]]; then
        die "Ошибка: рядом со сценарием нет программы $program ($here/$program)." \
            "Запустите install-menu.sh из папки, где лежат Tablivo и Plivex." \
            "Error: the program $program is not beside this script ($here/$program)." \
            "Run install-menu.sh from the folder that holds Tablivo and Plivex."
    fi
    template=$here/share/applications/example.svtl.$program.desktop
    [[ -f $template ]] || die "Ошибка: нет шаблона пункта меню $template." \
        "Error: the menu entry template $template is missing."
    shopt -s nullglob
    found=("$here"/share/icons/hicolor/*/apps/example.svtl."$program".png)
    shopt -u nullglob
    [[ ${#found[@]} -gt 0 ]] || die "Ошибка: нет значков $program в $here/share/icons/hicolor." \
        "Error: the icons of $program are missing from $here/share/icons/hicolor."
done

# Relative values are invalid by the base directory rules and are ignored.
data=${XDG_DATA_HOME:-}
[[ $data == /* ]] || data=${HOME:?HOME is not set}/.local/share
apps=$data/applications
icons=$data/icons/hicolor

# A value of type string: backslash and control characters as escape sequences.
string_value() {
    local out='' c i
    for ((i = 0; i < ${#1}; i++)); do
        c=${1:i:1}
        case $c in
        \\) out+="\\\\" ;;
        $'\t') out+='\t' ;;
        $'\r') out+='\r' ;;
        *) out+=$c ;;
        esac
    done
    printf '%s' "$out"
}

# The program as the one argument of Exec: in double quotes with ", `, $ and \ escaped, % doubled
# so it is no field code, and then escaped once more as a string value.
exec_value() {
    local out='"' c i
    for ((i = 0; i < ${#1}; i++)); do
        c=${1:i:1}
        case $c in
        '"' | '`' | '$' | \\) out+="\\$c" ;;
        '%') out+='%%' ;;
        *) out+=$c ;;
        esac
    done
    string_value "$out\""
}

tmp=
trap 'rm -f -- "$tmp"' EXIT

mkdir -p -- "$apps"
for program in "${programs[@]}"; do
    id=example.svtl.$program
    path=$here/$program
    # GLib looks for the program before it turns %% into %, and so drops an entry whose program
    # path holds a %; started through env, the path is an argument and comes through whole.
    launcher=
    [[ $path != *%* ]] || launcher='env '
    tmp=$(mktemp -- "$apps/.$id.XXXXXX")
    while IFS= read -r line || [[ -n $line ]]; do
        case $line in
        Exec=*) line="Exec=$launcher$(exec_value "$path")" ;;
        TryExec=*) line="TryExec=$(string_value "$path")" ;;
        esac
        printf '%s\n' "$line"
    done <"$here/share/applications/$id.desktop" >"$tmp"
    chmod 644 -- "$tmp"
    mv -f -- "$tmp" "$apps/$id.desktop"
    tmp=
    echo "$program: пункт меню записан / menu entry written: $apps/$id.desktop"

    count=0
    for icon in "$here"/share/icons/hicolor/*/apps/"$id".png; do
        size=${icon#"$here/share/icons/hicolor/"}
        size=${size%%/*}
        mkdir -p -- "$icons/$size/apps"
        cp -f -- "$icon" "$icons/$size/apps/$id.png"
        count=$((count + 1))
    done
    echo "$program: значков скопировано / icons copied: $count -> $icons"
done

# Caches are kept fresh where they exist; none is created, so uninstalling leaves no trace.
if [[ -f $apps/mimeinfo.cache ]] && command -v update-desktop-database >/dev/null; then
    update-desktop-database -q "$apps" || true
fi
if [[ -f $icons/icon-theme.cache ]] && command -v gtk-update-icon-cache >/dev/null; then
    gtk-update-icon-cache -q -f -t "$icons" || true
fi
if command -v xdg-desktop-menu >/dev/null; then
    xdg-desktop-menu forceupdate --mode user >/dev/null 2>&1 || true
fi

echo "Готово: Tablivo и Plivex из папки $here добавлены в меню."
echo "Если папку переместить, запустите install-menu.sh снова; убрать из меню: uninstall-menu.sh."
echo "Done: Tablivo and Plivex from $here are in the menu."
echo "After moving the folder, run install-menu.sh again; to remove them: uninstall-menu.sh."
