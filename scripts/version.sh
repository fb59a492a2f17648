# Sourced by the scripts: the programs' versions, read from CMakeLists.txt, where they are set.
# Gives tablivo_version, plivex_version and tablivo_title (the main window's caption).
_top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
tablivo_version=$(sed -n 's/^project(Tablivo VERSION \([0-9.]*\).*/\1/p' "$_top/CMakeLists.txt")
plivex_version=$(sed -n 's/^set(PLIVEX_VERSION \([0-9.]*\))/\1/p' "$_top/CMakeLists.txt")
tablivo_title="Tablivo ver. $(echo "$tablivo_version" | cut -d. -f1-3)"
unset _top
