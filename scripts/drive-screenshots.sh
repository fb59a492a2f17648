#!/usr/bin/env bash
# Runs inside a virtual X display: drives the installed programs with the mouse and keyboard as
# an operator would and saves each window with ImageMagick. Coordinates are in the programs'
# own (unscaled) pixels and are multiplied by the scale factor.
set -euo pipefail
source "$(dirname "$0")/version.sh"
folder=$1
tour=$2
out=$3
settings=$(dirname "$tour")/Tablivo.ini
log=$(dirname "$tour")/programs.log # what the programs print, for when a window fails to show

wait_window() { # title -> window id
    local id
    for _ in $(seq 1 300); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2> /dev/null | tail -n 1) || true
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    echo "window \"$1\" did not appear; the programs said:" >&2
    cat "$log" >&2
    return 1
}

click() { # window x y
    xdotool mousemove --window "$1" $(($2 * scale)) $(($3 * scale)) click 1
    sleep 0.7
}

shoot() { # title file
    local id
    id=$(wait_window "$1")
    sleep 0.5
    import -window "$id" "$out/$2-x$scale.png"
}

for scale in 1 2; do
    export QT_SCALE_FACTOR=$scale
    rm -f "$folder/Temp.tmp" "$folder/Plivex.ini"
    cp "$settings" "$folder/Tablivo.ini"

    "$folder/Tablivo" 2>> "$log" &
    pid=$!
    main=$(wait_window "$tablivo_title")
    sleep 2 # the start-up fade
    # Файл > Загрузить, then the file name and Enter in the dialog, then OK on the message.
    click "$main" 18 8
    xdotool key Down Down Return
    sleep 1
    xdotool type --delay 10 "$tour"
    xdotool key Return
    sleep 1
    xdotool key Return
    sleep 0.5
    click "$main" 60 60 # the picture: score and rank the tour
    shoot "$tablivo_title" tablivo-main
    click "$main" 80 8 # Настройки
    shoot 'Настройки' tablivo-settings
    kill "$pid"
    wait "$pid" 2> /dev/null || true

    "$folder/Tablivo" 2>> "$log" &
    pid=$!
    wait_window "$tablivo_title" > /dev/null
    shoot 'О программе:' tablivo-about # the splash window at start
    kill "$pid"
    wait "$pid" 2> /dev/null || true

    "$folder/Plivex" 2>> "$log" &
    pid=$!
    main=$(wait_window 'Plivex')
    sleep 0.5
    click "$main" 225 57 # Выбрать: the tournament file
    xdotool type --delay 10 "$tour"
    xdotool key Return
    sleep 0.7
    click "$main" 228 104 # Задать: the text file
    xdotool type --delay 10 "${tour%.tour}.txt"
    xdotool key Return
    sleep 0.7
    shoot 'Plivex' plivex-main
    click "$main" 100 8 # Настройки
    shoot 'Настройки' plivex-settings
    click "$(wait_window 'Настройки')" 108 125 # O'Кей
    click "$main" 205 8 # О программе
    shoot 'О программе' plivex-about
    kill "$pid"
    wait "$pid" 2> /dev/null || true
done
