#!/usr/bin/env python3
"""Writes the factory bank table resources/factory.csv from the patches in
this folder, one module per family of sounds, in bank order.

    python3 tools/bank/make_bank.py           rewrite the table
    python3 tools/bank/make_bank.py --check   fail if the table differs

After a change, run the trims tool (vespra-trims, see its --help) so that
the changed patches play at the loudness of the others."""

import pathlib
import sys

sys.dont_write_bytecode = True  # leave no caches in the source tree
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

from params import IDS  # noqa: E402
import families  # noqa: E402

BANK_SIZE = 128
LONGEST_NAME = 21
TABLE = pathlib.Path(__file__).resolve().parents[2] / "resources" / "factory.csv"


def bank_problems(patches):
    problems = []
    if len(patches) != BANK_SIZE:
        problems.append(f"{len(patches)} patches, not {BANK_SIZE}")
    names = [p.name for p in patches]
    for name in names:
        if names.count(name) > 1:
            problems.append(f"name used twice: {name!r}")
        if not 1 <= len(name) <= LONGEST_NAME or name != name.strip() or "," in name:
            problems.append(f"bad name: {name!r}")
    return sorted(set(problems))


def table_text(patches):
    lines = [",".join(["name"] + IDS)] + [p.row(IDS) for p in patches]
    return "\n".join(lines) + "\n"


def main(argv):
    patches = families.all_patches()
    problems = bank_problems(patches)
    if problems:
        print("\n".join(problems), file=sys.stderr)
        return 1

    text = table_text(patches)
    if "--check" in argv:
        if TABLE.read_text() != text:
            print(f"{TABLE} differs from the patches in {TABLE.parent.parent / 'tools' / 'bank'}: "
                  "run tools/bank/make_bank.py, then vespra-trims", file=sys.stderr)
            return 1
        print(f"{TABLE.name} matches the {len(patches)} patches")
        return 0

    TABLE.write_text(text)
    print(f"wrote {len(patches)} patches to {TABLE}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
