"""The parts check: which tests a filter runs, and which sharings of a program's tests it refuses."""

import importlib.util
import os
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "testparts.py")
_spec = importlib.util.spec_from_file_location("testparts", SCRIPT)
testparts = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(testparts)

# Each case: a test's full name, a filter as --gtest_filter takes it, and whether that filter runs the test.
FILTERS = [
    ("ShellJourney.OpensTheHelp", "ShellJourney.*", True),
    ("ShellJourney.OpensTheHelp", "Shell*", True),
    ("ShellJourneys.OpensTheHelp", "ShellJourney.*", False),
    ("ShellJourney.OpensTheHelp", "TableJourney.*:ShellJourney.*", True),
    ("ShellJourney.OpensTheHelp", "TableJourney.*", False),
    # A leading part of a test's name, and one letter left open.
    ("AssignmentJourney.ANegativeAmount", "AssignmentJourney.ANegative*", True),
    ("AssignmentJourney.AnAmount", "AssignmentJourney.ANegative*", False),
    ("DateFieldsJourney.Day1", "DateFieldsJourney.Day?", True),
    # Patterns taken out after the '-', with everything kept when nothing comes before it.
    ("PendingTypingJourney.Typing", "-PendingTypingJourney.*", False),
    ("ShellJourney.OpensTheHelp", "-PendingTypingJourney.*", True),
    ("ShellJourney.OpensTheHelp", "Shell*-ShellJourney.Opens*", False),
    # Parameterised tests carry their instantiation before the suite and the parameter after the name.
    ("Managers/RecoveryOnScreen.TheQuestion/1", "*RecoveryOnScreen.*", True),
    ("Managers/RecoveryOnScreen.TheQuestion/1", "RecoveryOnScreen.*", False),
    # A bracket is no set of letters to the test framework.
    ("Odd.Name[1]", "Odd.Name[1]", True),
    ("Odd.Name1", "Odd.Name[1]", False),
]


class Filters(unittest.TestCase):
    def test_a_filter_runs_the_tests_the_test_framework_runs(self):
        for name, gtest_filter, runs in FILTERS:
            with self.subTest(name=name, filter=gtest_filter):
                self.assertEqual(testparts.matches(name, gtest_filter), runs)


NAMES = ["StartupTest.Starts", "ShellJourney.Help", "TableJourney.Typing", "Managers/RecoveryOnScreen.Q/0"]


class Sharing(unittest.TestCase):
    def test_each_test_in_exactly_one_part_passes(self):
        parts = {"shell": "StartupTest.*:ShellJourney.*", "table": "TableJourney.*", "screen": "*RecoveryOnScreen.*"}
        self.assertEqual(testparts.problems(NAMES, parts), [])

    def test_a_test_in_no_part_is_named(self):
        parts = {"shell": "StartupTest.*:ShellJourney.*", "screen": "*RecoveryOnScreen.*"}
        found = testparts.problems(NAMES, parts)
        self.assertEqual(len(found), 1)
        self.assertIn("TableJourney.Typing runs in no entry", found[0])

    def test_a_test_in_two_parts_is_named_with_both(self):
        parts = {"shell": "Startup*:Shell*", "table": "TableJourney.*:ShellJourney.*", "screen": "*Recovery*"}
        found = testparts.problems(NAMES, parts)
        self.assertEqual(len(found), 1)
        self.assertIn("ShellJourney.Help runs in 2 entries (shell, table)", found[0])

    def test_a_part_that_runs_nothing_is_named(self):
        parts = {"shell": "*-TableJourney.*", "table": "TableJourney.*", "gone": "OldJourney.*"}
        found = testparts.problems(NAMES, parts)
        self.assertEqual(found, ["the entry gone runs no test (OldJourney.*)"])


class Listing(unittest.TestCase):
    def test_the_listing_of_the_test_framework_is_read_whole(self):
        # What --gtest_list_tests writes, with a line of the program's own before it.
        listing = (
            "starting\n"
            "ShellJourney.\n"
            "  OpensTheHelp\n"
            "  ClosesTheHelp\n"
            "Managers/RecoveryOnScreen.  # TypeParam = \n"
            "  TheQuestion/0  # GetParam() = \"\"\n"
            "  TheQuestion/1  # GetParam() = \"/usr/bin/openbox\"\n"
            "Faults/FatalSignalTest.\n"
            "  Saves/0  # GetParam() = 11\n"
        )
        with tempfile.TemporaryDirectory() as folder:
            program = os.path.join(folder, "lister")
            with open(program, "w") as out:
                out.write(f"#!{sys.executable}\nimport sys\nsys.stdout.write({listing!r})\n")
            os.chmod(program, 0o755)
            self.assertEqual(testparts.listed_tests(program), [
                "ShellJourney.OpensTheHelp", "ShellJourney.ClosesTheHelp", "Managers/RecoveryOnScreen.TheQuestion/0",
                "Managers/RecoveryOnScreen.TheQuestion/1", "Faults/FatalSignalTest.Saves/0"])


if __name__ == "__main__":
    unittest.main()
