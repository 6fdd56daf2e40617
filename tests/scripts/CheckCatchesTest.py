#!/usr/bin/env python3
"""scripts/check-catches on small trees of its own: each way a handler takes the end of a walk
that waited is caught, each way it lets it through is not, and an allowance allows its function's
handler only, and fails once it allows nothing."""
import re
import textwrap
import unittest

import checktree

FINDING = re.compile(r"^(\S+):(\d+): (\S+): catch", re.M)
STALE = re.compile(r"^scripts/catches-allowed\.txt:(\d+): .* no handler there takes the end any more", re.M)


def run(files, allowed=""):
    """(exit code, output) of the check on a tree of the files (path: code)."""
    return checktree.run("check-catches", "catches-allowed.txt", files, allowed)


def in_function(handlers, name="Fill"):
    """A file of the controls with a try whose handlers are handlers, in the function name."""
    code = textwrap.indent(textwrap.dedent(handlers).strip("\n"), "  ")
    return f"int TList::{name}(int Kind) {{\n  try {{\n    return Look(Kind);\n{code}\n  return 0;\n}}\n"


# Handlers that take the end of a walk, and the line of the catch that takes it.
TAKEN = [
    ("anything, returning", "} catch (...) {\n  return 0;\n}", 4),
    ("anything, with nothing", "} catch (...) {\n}", 4),
    ("anything after a typed handler", "} catch (const Exception&) {\n  return 1;\n} catch (...) {\n  return 0;\n}", 6),
    ("anything, returning before a rethrow", "} catch (...) {\n  if (Kind) return 0;\n  throw;\n}", 4),
    ("the end itself, kept", "} catch (const os::EGoneDuringWait&) {\n  return 2;\n}", 4),
    ("the end unqualified, by name", "} catch (EGoneDuringWait& gone) {\n  Log(gone.what());\n}", 4),
    ("anything in a comment's company", "} catch (...) {  // throw;\n  Log(\"throw;\");\n}", 4),
]

# Handlers that let it through.
PASSED = [
    ("a typed handler", "} catch (const Exception&) {\n  return 0;\n} catch (const std::exception&) {\n  return 1;\n}"),
    ("anything, rethrown after cleanup", "} catch (...) {\n  Unlock();\n  throw;\n}"),
    ("the end let through first", "} catch (const os::EGoneDuringWait&) {\n  throw;\n} catch (...) {\n  return 0;\n}"),
    ("handed to the application", "} catch (...) {\n  Application->HandleException(this);\n}"),
    ("handed on unless there is none", "} catch (...) {\n  if (!Application) throw;\n  Application->HandleException(this);\n}"),
    ("sorted by a try of its own", "} catch (...) {\n  Forget();\n  try {\n    throw;\n  } catch (const Exception& e) {\n"
                                   "    Located(e.Message());\n  }\n}"),
]


class Handlers(unittest.TestCase):
    def test_each_way_of_taking_the_end_is_caught(self):
        for what, handlers, line in TAKEN:
            with self.subTest(what):
                code, out = run({"controls/shell/List.cpp": in_function(handlers)})
                self.assertEqual(code, 1, out)
                self.assertEqual(FINDING.findall(out), [("controls/shell/List.cpp", str(line), "TList::Fill")], out)

    def test_each_way_of_letting_it_through_passes(self):
        for what, handlers in PASSED:
            with self.subTest(what):
                code, out = run({"controls/shell/List.cpp": in_function(handlers)})
                self.assertEqual(code, 0, out)

    def test_every_folder_of_the_windows_thread_is_read_and_tests_are_not(self):
        taking = in_function("} catch (...) {\n  return 0;\n}")
        folders = ["app", "controls/base", "grid", "tray", "platform/shell", "platform/os"]
        code, out = run({f + "/X.cpp": taking for f in folders} | {"tests/app/X.cpp": taking})
        self.assertEqual(code, 1, out)
        self.assertEqual(sorted(f for f, _, _ in FINDING.findall(out)), sorted(f + "/X.cpp" for f in folders))


class Allowances(unittest.TestCase):
    TAKING = in_function("} catch (...) {\n  return 0;\n}", "Run") + "\n" + in_function("} catch (...) {\n}", "Loop")

    def test_an_allowance_allows_its_functions_handler_only(self):
        code, out = run({"platform/os/Loop.cpp": self.TAKING},
                        "# the loop\nplatform/os/Loop.cpp | TList::Loop | the loop of a message\n")
        self.assertEqual(code, 1, out)
        self.assertEqual(FINDING.findall(out), [("platform/os/Loop.cpp", "4", "TList::Run")], out)

    def test_an_allowance_that_allows_nothing_fails(self):
        code, out = run({"platform/os/Loop.cpp": in_function("} catch (...) {\n  throw;\n}", "Loop")},
                        "platform/os/Loop.cpp | TList::Loop | the loop of a message\n")
        self.assertEqual(code, 1, out)
        self.assertEqual(STALE.findall(out), ["1"], out)

    def test_a_line_not_in_the_lists_form_stops_the_check(self):
        code, out = run({"platform/os/Loop.cpp": self.TAKING}, "platform/os/Loop.cpp | TList::Loop\n")
        self.assertEqual(code, 2, out)


if __name__ == "__main__":
    unittest.main()
