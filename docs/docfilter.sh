#!/bin/sh
# Doxygen input filter: puts everything a public header declares into the
# group of its subsystem (the name of the header's folder), so that the
# reference lists the classes by subsystem without a command in each header.
# The group opens in place of the header's first empty line and closes after
# its last, so that the line numbers of Doxygen's messages stay right.
case "$1" in
*.h)
    group=$(basename "$(dirname "$1")")
    sed "0,/^\$/s//\/** \\\\addtogroup $group *\/ \/** @{ *\//" "$1"
    printf '%s\n' '/** @} */'
    ;;
*) cat "$1" ;;
esac
