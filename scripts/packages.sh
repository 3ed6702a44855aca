# Sourced by the commands in scripts/: the Debian packages each purpose needs, and setup_for,
# which installs those of a purpose that are missing. It also gives the calling script a
# UTF-8 locale when the caller's is not one (names like "Mäds" and "🚀 Start.lua" must survive
# every tool on the way, Wine's file functions among them); C.UTF-8 ships with libc.
#
# Exit statuses of setup_for, beside 0:
#   4  packages are missing and cannot be installed: not root, and no sudo or sudo refused
#   5  packages are missing and there is no apt-get (not a Debian-like system)
#   6  apt-get failed (its output is shown)

[ "$(locale charmap 2>/dev/null)" = UTF-8 ] || export LC_ALL=C.UTF-8
source "$(dirname "${BASH_SOURCE[0]}")/steps.sh"

# What the window needs to build and run: the compiler, CMake and Ninja, Qt's widgets, CLI11 for
# the command-line program built beside it, libarchive for importing mods from their archives,
# and the fonts the window's texts and emoji need.
window_packages=(g++ cmake ninja-build qt6-base-dev libcli11-dev libarchive-dev fonts-dejavu-core fonts-noto-color-emoji)
# The tests: GoogleTest (its source too, for the Windows build), MinGW-w64 and Wine for the core
# under Windows (and, once Qt for Windows is built, Xvfb, xwininfo and pefile for the window's
# smoke test and the check of the exe, and the stand-ins that Wine gets there for Windows' fonts:
# Carlito for Segoe UI, Liberation Sans and Mono for Arial and Consolas, Symbola for Segoe UI
# Emoji), clang with its sanitizer and libFuzzer runtime for the fuzz runs; help2man for
# varnholt-cli's manual page and groff to check both pages. The import's tests build their
# archives with Python's zipfile and tarfile and with 7-Zip (7z archives, encrypted entries),
# for the native and the Windows build alike.
archive_test_packages=(python3 7zip)
windows_test_packages=(libgtest-dev g++-mingw-w64-x86-64-posix wine wine64 xvfb x11-utils python3-pefile
    fonts-crosextra-carlito fonts-liberation2 fonts-symbola "${archive_test_packages[@]}")
fuzz_packages=(clang libclang-rt-dev)
man_packages=(help2man groff-base)
test_packages=("${windows_test_packages[@]}" "${fuzz_packages[@]}" "${man_packages[@]}")
# Qt for Windows, built from Debian's source: the MinGW-w64 compiler, the host's Qt tools (moc,
# rcc, uic), dpkg-source to unpack the source package and patch for our changes to it.
qt_windows_packages=(g++-mingw-w64-x86-64-posix qt6-base-dev qt6-base-dev-tools dpkg-dev patch)
# libarchive for Windows, built from Debian's sources: the MinGW-w64 compiler, make and
# dpkg-source to unpack them.
libarchive_windows_packages=(g++-mingw-w64-x86-64-posix make dpkg-dev)
# The benchmarks count system calls with strace and compare the job with lndir (xutils-dev)
# and stow beside cp -rs and find, and the import with unzip (its zip made with zip).
bench_packages=(strace xutils-dev stow unzip zip)
# The Debian package: CPack picks out the programs with file and dpkg-shlibdeps finds what they
# depend on; the two validators check the desktop entry and the AppStream metadata; help2man
# makes varnholt-cli's manual page.
package_packages=(dpkg-dev file desktop-file-utils appstream help2man)

# apt_progress: reads apt-get's status lines (APT::Status-Fd) and shows how far it is: on a
# terminal in one line that updates, elsewhere in a plain line at each quarter of each phase.
apt_progress() {
    local line phase percent shown_phase="" shown=-1
    while IFS= read -r line; do
        # "dlstatus:3:12.5:Retrieving file 3 of 24", "pmstatus:libfoo:amd64:40:Unpacking libfoo"
        [[ $line =~ ^(dl|pm)status:.*:([0-9]+)(\.[0-9]*)?:(.*)$ ]] || continue
        [ "${BASH_REMATCH[1]}" = dl ] && phase=downloading || phase=installing
        percent=${BASH_REMATCH[2]}
        if [ -t 1 ]; then
            status_line "  $phase: $percent % (${BASH_REMATCH[4]})"
        elif [ "$phase" != "$shown_phase" ] || [ $((percent / 25)) -gt "$shown" ]; then
            shown_phase=$phase shown=$((percent / 25))
            echo "  $phase: $((shown * 25)) %"
        fi
    done
    status_line
}

# need_packages PURPOSE PACKAGE...: installs the missing ones, saying in one line what and how
# much, then how far it is (apt_progress) and how long it took; the package manager's own
# output goes to a log that is shown only when something fails.
need_packages() {
    local purpose=$1
    shift
    local missing=() p
    for p in "$@"; do
        dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    # Each package once, in order.
    mapfile -t missing < <(printf '%s\n' "${missing[@]}" | awk '!seen[$0]++')

    if ! command -v apt-get >/dev/null; then
        echo "Varnholt's $purpose needs these packages (Debian's names; your distribution's" >&2
        echo "are alike): ${missing[*]}" >&2
        echo "Install them with your package manager, then run this command again." >&2
        exit 5
    fi

    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null || ! sudo -v; then
            echo "Varnholt's $purpose needs these packages, and installing them needs root:" >&2
            echo "  ${missing[*]}" >&2
            echo "As root, run:" >&2
            echo "  apt-get install --no-install-recommends ${missing[*]}" >&2
            echo "then run this command again." >&2
            exit 4
        fi
        sudo=(sudo)
    fi

    local log
    log="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build/setup-${purpose// /-}.log"
    mkdir -p "$(dirname "$log")"
    : >"$log"
    apt_logged() {
        echo "+ apt-get $*" >>"$log"
        "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive LC_ALL=C \
            apt-get -o DPkg::Lock::Timeout=900 "$@" </dev/null >>"$log" 2>&1
    }
    apt_failed() {
        echo "Installing the packages for Varnholt's $purpose failed; apt-get said:" >&2
        tail -n 30 "$log" >&2
        echo "(the whole output is in $log)" >&2
        exit 6
    }
    # The status lines on descriptor 3, taken before sudo, which closes every descriptor
    # beyond the standard three; the output proper goes to the log.
    apt_with_progress() {
        echo "+ apt-get $*" >>"$log"
        "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive LC_ALL=C VARNHOLT_APT_LOG="$log" sh -c \
            'exec apt-get -o DPkg::Lock::Timeout=900 -o APT::Status-Fd=3 "$@" 3>&1 >>"$VARNHOLT_APT_LOG" 2>&1 </dev/null' \
            apt-get "$@" | apt_progress
    }
    local start=$SECONDS
    status_line "Varnholt's $purpose needs ${missing[*]}: reading Debian's package lists"
    apt_logged update || { status_line; apt_failed; }
    # apt-get's own summary gives the sizes; --assume-no stops it right there.
    local sizes
    sizes=$(apt_logged install --no-install-recommends --assume-no "${missing[@]}"; \
        awk '/^Need to get/ { get = $4 " " $5 } /^After this operation/ { disk = $4 " " $5 }
             END { if (get) printf "%s to download, %s on disk", get, disk }' "$log")
    status_line
    echo "Installing for Varnholt's $purpose: ${missing[*]} and what they need, ${sizes:-size unknown} (apt-get's output: ${log#"$PWD"/})"
    apt_with_progress install -y --no-install-recommends "${missing[@]}" || apt_failed
    echo "Installed for Varnholt's $purpose in $((SECONDS - start)) s."
}

# setup_for PURPOSE: window (build and run the window), tests (everything the test command
# runs), windows-tests, fuzz, bench or package (build the Debian package).
setup_for() {
    case $1 in
        window) need_packages window "${window_packages[@]}" ;;
        tests) need_packages tests "${window_packages[@]}" "${test_packages[@]}" ;;
        windows-tests) need_packages "Windows tests" "${window_packages[@]}" "${windows_test_packages[@]}" ;;
        qt-windows) need_packages "Qt for Windows" "${window_packages[@]}" "${qt_windows_packages[@]}" ;;
        libarchive-windows) need_packages "libarchive for Windows" "${window_packages[@]}" "${libarchive_windows_packages[@]}" ;;
        fuzz) need_packages "fuzz runs" "${window_packages[@]}" "${fuzz_packages[@]}" ;;
        bench) need_packages benchmarks "${window_packages[@]}" "${bench_packages[@]}" ;;
        package) need_packages package "${window_packages[@]}" "${package_packages[@]}" ;;
        *) echo "setup_for: unknown purpose $1" >&2; return 2 ;;
    esac
}
