#!/bin/sh
# The manual page against the program: every option that `zovkcal --help` lists is described in the
# page's OPTIONS section; every subcommand listed there has its own part of the SUBCOMMANDS section,
# and every option that `zovkcal SUBCOMMAND --help` lists is described in that part or among the
# options the subcommands share. The page renders without a warning, through groff and through man.
#
#   manual_page.sh ZOVKCAL PAGE
set -u

zovkcal=$1
page=$2
failed=0

fail() {
    echo "manual_page: FAILED: $*" >&2
    failed=1
}

[ -r "$page" ] || { echo "manual_page: FAILED: no manual page $page" >&2; exit 1; }

warnings=$(groff -man -ww -z "$page" 2>&1)
[ -z "$warnings" ] || fail "groff warns about the page: $warnings"
if command -v man >/dev/null 2>&1; then
    warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man warns about the page: $warnings"
else
    fail "man is not installed (scripts/setup.sh test installs man-db)"
fi

# The page as text, with lines long enough and hyphenation off, so that no option name is split.
text=$(groff -man -Tascii -rLL=400n -rHY=0 -P-c -P-b -P-o -P-u "$page" 2>/dev/null)

# section NAME [SUBSECTION-START]: the text of a section of the page; with a second argument only
# the part before the first subsection, or the subsection whose heading begins with it.
section() {
    printf '%s\n' "$text" | awk -v want="$1" -v sub_want="${2-}" -v has_sub="$#" '
        /^[A-Z]/ { in_section = ($0 == want); sub_current = ""; next }
        /^   [^ ]/ { sub_current = substr($0, 4) }
        in_section {
            if (has_sub < 2) { print; next }
            if (sub_want == "" && sub_current == "") print
            else if (sub_want != "" && index(sub_current, sub_want) == 1) print
        }'
}

# options HELP-TEXT: the option names of a help text, one a line: the first word of every line that
# begins, after blanks, with a minus sign, split at commas (-h,--help gives -h and --help), without
# what the parser adds after a name (--no-keep-lead{false} gives --no-keep-lead).
options() {
    printf '%s\n' "$1" | awk '/^[ \t]+-/ { n = split($1, names, ","); for (i = 1; i <= n; i++) print names[i] }' |
        sed 's/[={].*//' | sort -u
}

# mentions TEXT OPTION: TEXT names the option as a word of its own.
mentions() {
    printf '%s\n' "$1" | grep -qE -- "(^|[^A-Za-z0-9-])$2([^A-Za-z0-9-]|$)"
}

help=$("$zovkcal" --help) || fail "zovkcal --help failed"
options_section=$(section OPTIONS)
count=0
for option in $(options "$help"); do
    count=$((count + 1))
    mentions "$options_section" "$option" || fail "option $option of zovkcal --help is not in the OPTIONS section"
done
[ "$count" -gt 0 ] || fail "zovkcal --help lists no options"

subcommands=$(printf '%s\n' "$help" | awk '/^Subcommands/ { on = 1; next } on && /^[ \t]*$/ { on = 0 } on { print $1 }')
shared=$(section SUBCOMMANDS "")
for subcommand in $subcommands; do
    part=$(section SUBCOMMANDS "zovkcal $subcommand ")
    [ -n "$part" ] || fail "subcommand $subcommand has no part 'zovkcal $subcommand' in the SUBCOMMANDS section"
    sub_help=$("$zovkcal" "$subcommand" --help) || fail "zovkcal $subcommand --help failed"
    for option in $(options "$sub_help"); do
        mentions "$part" "$option" || mentions "$shared" "$option" ||
            fail "option $option of zovkcal $subcommand is neither in its part of SUBCOMMANDS nor among the shared options"
    done
done

[ "$failed" -eq 0 ] || exit 1
echo "manual_page: $count options and the subcommands$(printf ' %s' $subcommands) are all in the page"
