#!/usr/bin/env bash
# The core is built in floors: a folder may include its own floor and the
# floors below it, never one above, so each rule can be read, built and
# tested with only what lies under it. And no Qt anywhere in the core.
#
#   floors_test.sh /path/to/src/core
set -u
core=${1:?usage: floors_test.sh SRC_CORE}

floor() {
    case $1 in
    common) echo 0 ;;
    settings | store) echo 1 ;;
    eval) echo 2 ;;
    calendar) echo 3 ;;
    shell) echo 4 ;;
    greeting | mainwin | print | setup) echo 5 ;;
    *) echo "" ;;
    esac
}

status=0
cd "$core" || exit 2
for file in */*.h */*.cpp; do
    from=${file%%/*}
    mine=$(floor "$from")
    if [ -z "$mine" ]; then
        echo "core/$file: the folder $from has no floor in this test"
        status=1
        continue
    fi
    while IFS= read -r target; do
        to=${target%%/*}
        theirs=$(floor "$to")
        if [ -z "$theirs" ]; then
            echo "core/$file includes core/$target: no such floor"
            status=1
        elif [ "$theirs" -gt "$mine" ]; then
            echo "core/$file ($from, floor $mine) includes core/$target ($to, floor $theirs) above it"
            status=1
        fi
    done < <(sed -n 's|^#include "core/\([^"]*\)".*|\1|p' "$file")
    if grep -n '^#include <Q' "$file"; then
        echo "core/$file includes Qt"
        status=1
    fi
done
[ $status = 0 ] && echo "every include of the core points to its own floor or one below"
exit $status
