#!/usr/bin/env python3
"""Checks the version resource of Windows binaries: each string of the
resource's StringFileInfo must hold the expected value.

Usage: check_version_resource.py FILE...
"""
import re
import sys

EXPECTED = {
    "CompanyName": "Dobrun",
    "FileDescription": "Vespra 26",
    "ProductName": "Vespra 26",
    "FileVersion": "1.0.0",
    "ProductVersion": "1.0.0",
}


def resource_strings(data):
    """Key/value pairs as a VS_VERSIONINFO String stores them: UTF-16 key,
    padding to 32 bits, UTF-16 value, each ending in a zero character."""
    found = {}
    for key in EXPECTED:
        pattern = re.escape(key.encode("utf-16-le")) + rb"\x00\x00(?:\x00\x00)?((?:[^\x00].|\x00[^\x00])*?)\x00\x00"
        for match in re.finditer(pattern, data, re.DOTALL):
            found.setdefault(key, []).append(match.group(1).decode("utf-16-le", "replace"))
    return found


def main(files):
    failed = 0
    for name in files:
        with open(name, "rb") as f:
            found = resource_strings(f.read())
        for key, value in EXPECTED.items():
            ok = value in found.get(key, [])
            failed += not ok
            print(f"{'ok     ' if ok else 'FAILED '} {name}: {key} = {found.get(key, ['(missing)'])[0]!r}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
