"""The check that a test program shared out among several CTest entries by filters runs each of its tests
exactly once: every test the program lists falls into one entry's filter and no other's, and every filter
takes some test. A test of a new suite that no filter names fails the check here instead of never running.

    testparts.py PROGRAM NAME=FILTER...

Each FILTER is written as --gtest_filter takes it: patterns with * and ?, separated by ':', then optionally
'-' and the patterns taken out.
"""

import fnmatch
import subprocess
import sys


def listed_tests(program):
    """The full names ("Suite.Test", "Prefix/Suite.Test/0") of every test the program has."""
    listing = subprocess.run([program, "--gtest_list_tests"], check=True, capture_output=True, text=True)
    names = []
    suite = None
    for line in listing.stdout.splitlines():
        # "Suite." or "Prefix/Suite.  # TypeParam = ...", then its tests indented: "  Test/0  # GetParam() = ...".
        text = line.split("  #", 1)[0].rstrip()
        if line.startswith("  ") and text.strip():
            if suite is not None:
                names.append(suite + text.strip())
        elif text.endswith(".") and " " not in text:
            suite = text
        else:
            # Anything else the program wrote is no test.
            suite = None
    return names


def _matches_any(name, patterns):
    # The test framework knows only * and ?: a bracket is itself.
    return any(fnmatch.fnmatchcase(name, pattern.replace("[", "[[]")) for pattern in patterns if pattern)


def matches(name, gtest_filter):
    """Whether --gtest_filter=gtest_filter runs the test of that full name."""
    positive, _, negative = gtest_filter.partition("-")
    taken = _matches_any(name, positive.split(":")) if positive else True
    return taken and not _matches_any(name, negative.split(":"))


def problems(names, parts):
    """What keeps the parts (name -> filter) from running each test exactly once, one line each."""
    found = []
    for name in names:
        takers = [part for part, gtest_filter in parts.items() if matches(name, gtest_filter)]
        if not takers:
            found.append(f"{name} runs in no entry: add its suite to the filter of the entry of its area")
        elif len(takers) > 1:
            found.append(f"{name} runs in {len(takers)} entries ({', '.join(takers)}): keep it in one")
    for part, gtest_filter in parts.items():
        if not any(matches(name, gtest_filter) for name in names):
            found.append(f"the entry {part} runs no test ({gtest_filter})")
    return found


def main(arguments):
    if len(arguments) < 2 or any("=" not in part for part in arguments[1:]):
        print(__doc__, file=sys.stderr)
        return 2
    parts = dict(part.split("=", 1) for part in arguments[1:])
    names = listed_tests(arguments[0])
    if not names:
        print(f"{arguments[0]} lists no tests", file=sys.stderr)
        return 1
    found = problems(names, parts)
    for line in found:
        print(line, file=sys.stderr)
    if not found:
        print(f"{len(names)} tests, each in one of {len(parts)} entries")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
