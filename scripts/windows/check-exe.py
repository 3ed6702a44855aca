#!/usr/bin/python3
"""Checks what went into a Windows program: its subsystem, that the manifest in its resources
is exactly ours (a toolchain may link a default manifest of its own, which would win or clash),
that it carries an icon when the resource script names one, and that it imports only Windows'
own libraries (no Qt, no MinGW runtime beside it).
    check-exe.py --gui|--console [--manifest FILE] [--icon] PROGRAM.exe"""
import argparse
import re
import sys

import pefile

RT_ICON_GROUP = pefile.RESOURCE_TYPE["RT_GROUP_ICON"]
RT_MANIFEST = pefile.RESOURCE_TYPE["RT_MANIFEST"]
SUBSYSTEMS = {"gui": pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_GUI"],
              "console": pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_CUI"]}
# Libraries that ship with a toolchain or a library, never with Windows.
NOT_WINDOWS = re.compile(r"^(qt\d|lib|zlib|icu|freetype|harfbuzz|pcre|png|archive|lzma|bz2|bzip2)", re.IGNORECASE)


def resources(pe, type_id):
    """(name or id, bytes) of every resource of the type, one per language."""
    found = []
    directory = getattr(pe, "DIRECTORY_ENTRY_RESOURCE", None)
    for kind in directory.entries if directory else []:
        if kind.id != type_id:
            continue
        for item in kind.directory.entries:
            for lang in item.directory.entries:
                data = pe.get_data(lang.data.struct.OffsetToData, lang.data.struct.Size)
                found.append((item.id if item.name is None else str(item.name), data))
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--gui", dest="subsystem", action="store_const", const="gui")
    parser.add_argument("--console", dest="subsystem", action="store_const", const="console")
    parser.add_argument("--manifest")
    parser.add_argument("--icon", action="store_true")
    parser.add_argument("program")
    args = parser.parse_args()

    pe = pefile.PE(args.program)
    faults = []
    if args.subsystem and pe.OPTIONAL_HEADER.Subsystem != SUBSYSTEMS[args.subsystem]:
        faults.append(f"subsystem {pe.OPTIONAL_HEADER.Subsystem}, not {args.subsystem}")

    manifests = resources(pe, RT_MANIFEST)
    if args.manifest:
        with open(args.manifest, "rb") as f:
            ours = f.read()
        if [m for _, m in manifests] != [ours] or manifests[0][0] != 1:
            faults.append(f"{len(manifests)} manifest(s) {[n for n, _ in manifests]}, not ours alone as number 1")
    if args.icon and not resources(pe, RT_ICON_GROUP):
        faults.append("no icon")

    dlls = sorted(i.dll.decode() for i in getattr(pe, "DIRECTORY_ENTRY_IMPORT", []))
    faults += [f"imports {d}, which Windows does not have" for d in dlls if NOT_WINDOWS.match(d)]

    print(f"{args.program}: {args.subsystem or 'any'} subsystem, {len(manifests)} manifest(s), imports {' '.join(dlls)}")
    for fault in faults:
        print(f"{args.program}: {fault}", file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
