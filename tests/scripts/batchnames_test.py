"""The batch check: which names a file keeps to itself, and which meetings in a batch stop the build."""

import importlib.machinery
import importlib.util
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "batchnames")
_loader = importlib.machinery.SourceFileLoader("batchnames", SCRIPT)
_spec = importlib.util.spec_from_loader("batchnames", _loader)
batchnames = importlib.util.module_from_spec(_spec)
_loader.exec_module(batchnames)

# Each case: a file's text, its file-local names, those of them that are functions, and its macros.
CASES = [
    ("namespace {\nint helper(int x) { return x; }\n}\n", {"helper"}, {"helper"}, set()),
    ("static bool isBlank(char c) { return c == ' '; }\n", {"isBlank"}, {"isBlank"}, set()),
    ("namespace qv {\nnamespace {\nstd::string text(std::string const& s);\n}\n}\n", {"qv::text"},
     {"qv::text"}, set()),
    ("namespace a::b {\nnamespace {\nvoid f() {}\n}\n}\nnamespace {\nvoid g() {}\n}\n", {"a::b::f", "g"},
     {"a::b::f", "g"}, set()),
    # Types, variables, aliases and unscoped enumerators are names too, but not functions.
    ("namespace {\nstruct Row { int a; };\nconstexpr double kPi = 3.14;\nusing Rows = std::vector<Row>;\n"
     "enum Kind { First, Second = 2 };\nchar const* const kTexts[] = {\"a\", \"b\"};\n}\n",
     {"Row", "kPi", "Rows", "Kind", "First", "Second", "kTexts"}, set(), set()),
    # Members, out-of-line definitions, operators and names outside an anonymous namespace are not.
    ("namespace {\nstruct Row {\n    int helper() const;\n    static int count();\n};\n"
     "bool operator==(Row const&, Row const&) { return true; }\n}\n"
     "int Row::helper() const { return 1; }\nint shared(int x) { return x; }\n"
     "void Other::run() { static int calls = 0; }\n", {"Row"}, set(), set()),
    # Comments, strings and a brace in either do not open a scope or name anything.
    ("// namespace { int fake(); }\nchar const* t = \"namespace { int g(); }\";\n/* { */\n"
     "namespace {\nchar const c = '{';\nint real() { return R\"x({)x\"[0]; }\n}\n", {"c", "real"}, {"real"},
     set()),
    # Macros a file leaves defined reach its neighbours; an undefined one does not.
    ("#define KEEP(x) (x)\n#define GONE 1\n#undef GONE\n", set(), set(), {"KEEP"}),
    # A function template, a lambda held by a variable, and a macro's call at namespace scope.
    ("namespace {\ntemplate <typename T> T const* valueAs(int v) { return nullptr; }\n"
     "auto const twice = [](int x) { return 2 * x; };\nTEST_THING(a, b);\n}\n", {"valueAs", "twice"},
     {"valueAs"}, set()),
    # Macro calls that end without a semicolon (an event table) end at the next line's declaration.
    ("wxBEGIN_EVENT_TABLE(Dialog, wxDialog)\n    EVT_BUTTON(ID_OK, Dialog::OnOk)\nwxEND_EVENT_TABLE()\n\n"
     "namespace {\nwxFont const* listed(wxFont const& font) { return nullptr; }\n}\n"
     "TEST(Suite, Name)\n{\n    run();\n}\nstatic int after() { return 0; }\n", {"listed", "after"},
     {"listed", "after"}, set()),
    # A definition after a class body and after an initialiser list keeps being read.
    ("namespace {\nstruct A {\n};\nstd::vector<int> const kList{1, 2};\nint after() { return 0; }\n}\n",
     {"A", "kList", "after"}, {"after"}, set()),
]


class FileLocalNames(unittest.TestCase):
    def test_names_functions_and_macros(self):
        for text, names, functions, macros in CASES:
            with self.subTest(text=text):
                found_names, found_functions, found_macros, _, _ = batchnames.file_local_names(text)
                self.assertEqual(found_names, names)
                self.assertEqual(found_functions, functions)
                self.assertEqual(found_macros, macros)


class BatchCheck(unittest.TestCase):
    def run_check(self, sources):
        with tempfile.TemporaryDirectory() as folder:
            paths = []
            for index, text in enumerate(sources):
                path = os.path.join(folder, f"file{index}.cpp")
                # None: a file the build generates later, not there yet on a first build.
                if text is not None:
                    with open(path, "w") as out:
                        out.write(text)
                paths.append(path)
            unity = os.path.join(folder, "lib.dir", "Unity")
            os.makedirs(unity)
            with open(os.path.join(unity, "unity_0_cxx.cxx"), "w") as out:
                out.write("".join(f'/* generated */\n#include "{path}"\n' for path in paths))
            with open(os.path.join(folder, "build.ninja"), "w") as out:
                out.write("build lib.dir/Unity/unity_0_cxx.cxx.o: CXX lib.dir/Unity/unity_0_cxx.cxx\n")
            # A batch a former batching left behind is not read.
            with open(os.path.join(unity, "unity_1_cxx.cxx"), "w") as out:
                out.write("".join(f'#include "{path}"\n' for path in paths + paths))
            return subprocess.run([sys.executable, SCRIPT, folder, "--key", "0"], capture_output=True, text=True)

    def test_a_meeting_stops_the_build(self):
        cases = [
            (["namespace {\nint pen(int w) { return w; }\n}\n", "namespace {\nint pen(long w) { return 1; }\n}\n"],
             1, "pen"),
            (["static int pen(int w) { return w; }\n", "namespace {\nint pen(long w) { return 1; }\n}\n"], 1, "pen"),
            (["#define SQUARE(x) ((x) * (x))\n", "int area(int s) { return SQUARE(s); }\n"], 1, "SQUARE"),
            # Names of their own, one name in two namespaces, the same alias twice and the test framework's
            # printer meet no one.
            (["namespace {\nint pen(int w) { return w; }\n}\n", "namespace {\nint routePen(long w) { return 1; }\n}\n"],
             0, ""),
            (["namespace a {\nnamespace {\nint f() { return 1; }\n}\n}\n",
              "namespace b {\nnamespace {\nint f() { return 2; }\n}\n}\n"], 0, ""),
            (["namespace {\nusing Names = std::vector<int>;\nvoid PrintTo(A const&, std::ostream*) {}\n}\n",
              "namespace {\nusing Names = std::vector<int>;\nvoid PrintTo(B const&, std::ostream*) {}\n}\n"], 0, ""),
            # A using-declaration meets a file-local function of its name in a later file, or another entity
            # of that name; the same entity brought in twice meets nothing.
            (["#include \"text.h\"\nusing text::write;\n", "namespace {\nstd::string write(int) { return {}; }\n}\n"],
             1, "write"),
            (["using text::write;\n", "using other::write;\n"], 1, "write"),
            (["using schedule::Days;\n", "using schedule::Days;\n"], 0, ""),
            # A macro used only before its definition, in an earlier file, reaches nothing.
            (["int area(int s) { return SQUARE(s); }\n", "#define SQUARE(x) ((x) * (x))\n"], 0, ""),
            # A batch with a file that is not generated yet is checked with what is there.
            (["namespace {\nint pen(int w) { return w; }\n}\n", None], 0, ""),
        ]
        for sources, status, named in cases:
            with self.subTest(sources=sources):
                result = self.run_check(sources)
                self.assertEqual(result.returncode, status, result.stdout + result.stderr)
                self.assertIn(named, result.stdout)


if __name__ == "__main__":
    unittest.main()
