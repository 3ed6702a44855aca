# Sourced by the Windows build scripts: fetches Debian's source packages with `apt-get source`
# through deb-src twins of the machine's own Debian lines, kept with apt's state in a folder of
# the caller's, so the machine's package sources stay as they are. Needs dpkg-source
# (dpkg-dev) to unpack them.
#   debian_source WORK PACKAGE[=VERSION]...    unpacks each into a folder of WORK
# A package without a version comes in the newest version of those lines that the mirror
# serves (a version that is listed may be gone from it).

debian_source() {
    local work=$1 apt=$1/apt
    shift
    mkdir -p "$apt/sources.list.d" "$apt/state/lists/partial" "$apt/cache/archives/partial"
    : >"$apt/sources.list"

    # deb-src twins of the machine's lines for its own Debian release (its suite and the
    # -updates and -security ones), in both of apt's formats.
    local release_suite f
    release_suite="^$(. /etc/os-release && echo "$VERSION_CODENAME")(-[a-z]+)?\$"
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$f" ] || continue
        awk -v re="$release_suite" '$1 == "deb" { for (i = 2; i <= NF; i++) if ($i !~ /^\[|=|\]$/) break
            if ($(i + 1) ~ re) { $1 = "deb-src"; print } }' "$f" >>"$apt/sources.list"
    done
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        awk -v re="$release_suite" 'BEGIN { RS = ""; ORS = "\n\n" }
            /(^|\n)Types:[^\n]*[ \t]deb([ \t]|\n|$)/ && !/(^|\n)Enabled:[ \t]*no/ {
                n = split($0, lines, "\n"); out = ""; keep = 0
                for (i = 1; i <= n; i++) {
                    if (lines[i] ~ /^Types:/) lines[i] = "Types: deb-src"
                    if (lines[i] ~ /^Suites:/) { m = split(lines[i], s, /[ \t]+/); for (j = 2; j <= m; j++) if (s[j] ~ re) keep = 1 }
                    out = out lines[i] "\n"
                }
                if (keep) print out
            }' "$f" >"$apt/sources.list.d/$(basename "$f")"
    done
    local apt_options=(-o Dir::Etc::SourceList="$apt/sources.list" -o Dir::Etc::SourceParts="$apt/sources.list.d"
        -o Dir::State="$apt/state" -o Dir::Cache="$apt/cache" -o Acquire::Languages=none)
    apt-get "${apt_options[@]}" update -qq
    local package version
    for package in "$@"; do
        if [[ $package == *=* ]]; then
            (cd "$work" && apt-get "${apt_options[@]}" source -qq "$package")
            continue
        fi
        for version in $(apt-cache "${apt_options[@]}" showsrc "$package" | awk '/^Version:/ { print $2 }' | sort -Vru); do
            if (cd "$work" && apt-get "${apt_options[@]}" source -qq "$package=$version" >"$work/fetch.log" 2>&1); then
                continue 2
            fi
        done
        echo "apt-get source found no version of $package to fetch:" >&2
        cat "$work/fetch.log" >&2
        return 1
    done
}
