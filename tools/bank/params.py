"""The patch parameters in bank-column order: id, minimum, maximum, default,
and whether the parameter is a choice (whole numbers only).

They are read from the instrument's own parameter table, src/ParamTable.h,
so the bank is always written for the parameters the instrument has."""

import pathlib
import re

TABLE = pathlib.Path(__file__).resolve().parents[2] / "src" / "ParamTable.h"

_NUMBER = r"(-?[0-9.]+(?:e-?[0-9]+)?)f"
_ROW = re.compile(r'\{\s*"(\w+)",\s*"[^"]*",\s*' + r",\s*".join([_NUMBER] * 3) + r',\s*"([^"]*)",\s*TextRule::\w+\s*\}')


def _patch_rows(source):
    count = re.search(r"constexpr int numPatchParams = (\d+);", source)
    table = re.search(r"paramDefs\[\] = \{(.*?)\n\};", source, re.S)
    if count is None or table is None:
        raise ValueError(f"{TABLE}: no patch parameter table found")
    entries = re.findall(r"\{[^{}]*\}", table.group(1))
    rows = [_ROW.fullmatch(entry) for entry in entries]
    unread = [entry for entry, row in zip(entries, rows) if row is None]
    if unread or len(rows) != int(count.group(1)):
        raise ValueError(f"{TABLE}: read {len(rows) - len(unread)} of {count.group(1)} patch parameters; "
                         f"cannot read {unread}")
    return [(r[1], float(r[2]), float(r[3]), float(r[4]), r[5] != "") for r in rows]


PARAMS = _patch_rows(TABLE.read_text())

IDS = [p[0] for p in PARAMS]
RANGES = {p[0]: (p[1], p[2]) for p in PARAMS}
DEFAULTS = {p[0]: p[3] for p in PARAMS}
CHOICES = {p[0] for p in PARAMS if p[4]}
