#!/usr/bin/env bash
# Installs, from Debian's packages, what Varnholt needs for the given purposes (default: all):
# window, tests, bench, package. The commands in scripts/ do this themselves, each for its own
# purpose; quick when everything is there already. Exit statuses as in scripts/packages.sh.
set -euo pipefail
source "$(dirname "$0")/packages.sh"

[ $# -gt 0 ] || set -- window tests bench package
for purpose in "$@"; do
    setup_for "$purpose"
done
