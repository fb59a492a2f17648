#!/usr/bin/env bash
# Takes Tablivo and Plivex out of the user's application menu: removes exactly the desktop
# entries and icons install-menu.sh put there, and the folders that leaves empty. The program
# folder itself is not touched.
set -euo pipefail

programs=(Tablivo Plivex)

data=${XDG_DATA_HOME:-}
[[ $data == /* ]] || data=${HOME:?HOME is not set}/.local/share
apps=$data/applications
icons=$data/icons/hicolor

# Removes an empty folder; one with anything else in it stays.
prune() {
    rmdir -- "$1" 2>/dev/null || true
}

removed=0
for program in "${programs[@]}"; do
    id=example.svtl.$program
    if [[ -e $apps/$id.desktop || -L $apps/$id.desktop ]]; then
        rm -f -- "$apps/$id.desktop"
        removed=$((removed + 1))
        echo "$program: пункт меню удалён / menu entry removed: $apps/$id.desktop"
    fi
    count=0
    for icon in "$icons"/*/apps/"$id".png; do
        [[ -e $icon || -L $icon ]] || continue
        rm -f -- "$icon"
        prune "${icon%/*}"
        prune "${icon%/apps/*}"
        count=$((count + 1))
    done
    if [[ $count -gt 0 ]]; then
        removed=$((removed + count))
        echo "$program: значков удалено / icons removed: $count"
    fi
done

if [[ $removed -eq 0 ]]; then
    echo "Tablivo и Plivex в меню нет, удалять нечего."
    echo "Tablivo and Plivex are not in the menu: nothing to remove."
    exit 0
fi

prune "$apps"
prune "$icons"
prune "$data/icons"

if [[ -f $apps/mimeinfo.cache ]] && command -v update-desktop-database >/dev/null; then
    update-desktop-database -q "$apps" || true
fi
if [[ -f $icons/icon-theme.cache ]] && command -v gtk-update-icon-cache >/dev/null; then
    gtk-update-icon-cache -q -f -t "$icons" || true
fi
if command -v xdg-desktop-menu >/dev/null; then
    xdg-desktop-menu forceupdate --mode user >/dev/null 2>&1 || true
fi

echo "Готово: Tablivo и Plivex убраны из меню. Папка с программами не тронута."
echo "Done: Tablivo and Plivex are removed from the menu. The program folder is left as it is."
