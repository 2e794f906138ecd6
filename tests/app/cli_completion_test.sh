#!/usr/bin/env bash
# qorvex-cli's bash completion, called as bash calls it: the commands, each command's options and
# their values, and archives (with folders) only for x, l and t, by every declared extension.
#
#   cli_completion_test.sh COMPLETION ARCHIVE_EXTENSIONS
#
# Without bash-completion it exits 77 (a skip for ctest).
set -uo pipefail

COMPLETION=${1:?usage: cli_completion_test.sh COMPLETION ARCHIVE_EXTENSIONS}
EXTENSIONS=${2:?usage: cli_completion_test.sh COMPLETION ARCHIVE_EXTENSIONS}
FRAMEWORK=/usr/share/bash-completion/bash_completion
[ -f "$FRAMEWORK" ] || { echo "SKIP: apt-get install bash-completion" >&2; exit 77; }
# shellcheck disable=SC1090
source "$FRAMEWORK"
# shellcheck disable=SC1090
source "$COMPLETION"

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK" || exit 1
mkdir folder
touch a.zip B.7Z notes.txt "with blank.tar" photo.jpg

failures=0
# complete LINE EXPECTED...: the sorted completions of the last word of LINE.
complete_line() {
    local line=$1
    shift
    read -ra COMP_WORDS <<<"$line"
    [[ $line == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE=$line
    COMP_POINT=${#line}
    COMPREPLY=()
    _qorvex_cli qorvex-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    local got expected
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' '|')
    expected=$(printf '%s\n' "$@" | sort | tr '\n' '|')
    if [ "$got" != "$expected" ]; then
        echo "FAIL: '$line': got $got, expected $expected" >&2
        failures=$((failures + 1))
    fi
}

complete_line "qorvex-cli " a x t l i --help
complete_line "qorvex-cli x --o" --overwrite
complete_line "qorvex-cli x --overwrite " rename replace skip
complete_line "qorvex-cli l --" --help --tree --password-file --name-encoding
complete_line "qorvex-cli x a.zip --name-encoding G" GB18030
complete_line "qorvex-cli a --le" --level
complete_line "qorvex-cli a --e" --encrypt-names
for command in x l t; do
    complete_line "qorvex-cli $command " a.zip B.7Z "with blank.tar" folder
done
complete_line "qorvex-cli a out.zip " a.zip B.7Z notes.txt "with blank.tar" photo.jpg folder
complete_line "qorvex-cli x -o " folder

# Every single extension the application declares completes as an archive.
while read -r ext; do
    [[ -z $ext || $ext == \#* || $ext == *.* ]] && continue
    touch "sample.$ext"
    complete_line "qorvex-cli t sample.$ext" "sample.$ext"
    rm "sample.$ext"
done <"$EXTENSIONS"

[ "$failures" = 0 ] || exit 1
echo "qorvex-cli completion: ok"
