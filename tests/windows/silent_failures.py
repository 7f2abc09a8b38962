#!/usr/bin/env python3
"""Prints, one a line, the tests of a CTest JUnit report that failed without
printing anything: their program never got as far as Google Test's first line
("Running main()" or "Note: Google Test filter"), so the test itself did not run.

Usage: silent_failures.py REPORT.xml
"""
import sys
import xml.etree.ElementTree as ElementTree


def main(report):
    for case in ElementTree.parse(report).getroot().iter("testcase"):
        if case.get("status") != "fail":
            continue
        output = "".join(element.text or "" for element in case.iter("system-out"))
        if "Google Test" not in output and "Running main()" not in output:
            print(case.get("name"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
