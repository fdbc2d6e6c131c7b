#!/usr/bin/env python3
"""Tests of the global-heap rule: scripts/check-global-new on small trees made
here, and the compiler's own refusal of a planted bare new-expression.

Usage: check_global_new_test.py COMPILER SOURCE_ROOT
"""
import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts",
                     "check-global-new")
COMPILER = None
SOURCE_ROOT = None


class CheckGlobalNewTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp()
        self.write("framework/runtime/heap/global_heap.h",
                   "struct GlobalHeapObject {\n"
                   "  static void* operator new(size_t size) noexcept;\n"
                   "};\n")
        self.write("framework/widget/base/widget_base.h",
                   "// A comment may say ::new T or operator new.\n"
                   "class WidgetBase : public GlobalHeapObject {};\n")
        self.write("framework/widget/base/widget_base.cc",
                   '#include "framework/widget/base/widget_base.h"\n'
                   "void Place(void* block) { ::new (block) WidgetBase(); }\n"
                   'const char* kText = "::new Widget";\n'
                   "void* Raw() { return ::operator new(16, std::nothrow); }\n")
        self.write("tests/framework/widget/widget_test.cc",
                   '#include "framework/runtime/heap/global_heap_testing.h"\n'
                   "auto* made = ::new WidgetBase();\n")

    def write(self, path, text):
        full = os.path.join(self.root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as source:
            source.write(text)

    def run_check(self):
        return subprocess.run([sys.executable, CHECK, "--root", self.root],
                              capture_output=True, text=True)

    def assert_breach(self, expected):
        result = self.run_check()
        self.assertEqual(1, result.returncode, result.stdout)
        self.assertIn(expected, result.stdout)

    def test_a_tree_that_keeps_the_rule_passes(self):
        # Placement into a held block, comments, texts, a call of the free
        # store's operator new, and tests are all left alone.
        result = self.run_check()
        self.assertEqual(0, result.returncode, result.stdout)

    def test_a_new_on_the_free_store_is_named_by_file_and_line(self):
        self.write("sound/voice/voice.cc", "void F() {\n  auto* v = ::new Voice(1);\n}\n")
        self.assert_breach("sound/voice/voice.cc:2: ::new allocates on the C++ free store")

    def test_an_operator_new_of_a_class_is_named(self):
        self.write("updater/gui/page.h",
                   "class Page : public WidgetBase {\n"
                   " public:\n"
                   "  static void* operator new(size_t size);\n"
                   "};\n")
        self.assert_breach("updater/gui/page.h:3: declares operator new;")
        self.write("updater/gui/page.h",
                   "class Page : public WidgetBase {\n"
                   "  using GlobalHeapObject::operator new;\n"
                   "};\n")
        self.assert_breach("updater/gui/page.h:2: declares operator new;")

    def test_the_testing_helpers_stay_out_of_the_libraries(self):
        self.write("framework/app/main_loop.cc",
                   '#include "framework/runtime/heap/global_heap_testing.h"\n')
        self.assert_breach("framework/app/main_loop.cc:1: includes "
                           "framework/runtime/heap/global_heap_testing.h")

    def test_a_block_comment_hides_what_it_holds(self):
        self.write("framework/app/notes.h", "/* no ::new Foo here,\n   nor ::new Bar */\n")
        result = self.run_check()
        self.assertEqual(0, result.returncode, result.stdout)


PROBE = textwrap.dedent("""\
    #include "framework/runtime/heap/global_heap.h"

    namespace qel {
    class Probe : public GlobalHeapObject {
     public:
      explicit Probe(int value) : value_(value) {}
      virtual ~Probe() = default;

     private:
      int value_;
    };

    int Use() {
      {MAKE}
      return 0;
    }
    }  // namespace qel
    """)
MAKE_LINE = 14


class CompilerRefusesBareNewTest(unittest.TestCase):
    """The rule the compiler keeps: a bare new-expression of a GlobalHeapObject
    class does not compile, and the error names the file and line."""

    def compile(self, make):
        folder = tempfile.mkdtemp()
        path = os.path.join(folder, "planted.cc")
        with open(path, "w") as source:
            source.write(PROBE.replace("{MAKE}", make))
        return subprocess.run([COMPILER, "-std=c++20", "-fsyntax-only", "-I", SOURCE_ROOT, path],
                              capture_output=True, text=True)

    def test_make_global_compiles(self):
        result = self.compile("GlobalPtr<Probe> made = MakeGlobal<Probe>(1); if (!made) return 1;")
        self.assertEqual(0, result.returncode, result.stderr)

    def test_a_bare_new_expression_is_refused_at_its_line(self):
        cases = [("single", "Probe* made = new Probe(1); delete made;", "private"),
                 ("array", "auto* made = new Probe[2];", "deleted"),
                 ("derived", "struct Sub : Probe { Sub() : Probe(2) {} }; auto* made = new Sub;",
                  "private")]
        for name, make, reason in cases:
            with self.subTest(name):
                result = self.compile(make)
                self.assertNotEqual(0, result.returncode)
                self.assertRegex(result.stderr, rf"planted\.cc:{MAKE_LINE}:\d+: error: .*{reason}")

    def test_deleting_through_the_base_is_refused(self):
        result = self.compile("GlobalPtr<Probe> made = MakeGlobal<Probe>(1); if (!made) return 1;"
                              " GlobalHeapObject* base = made.Detach(); delete base;")
        self.assertNotEqual(0, result.returncode)
        self.assertRegex(result.stderr, rf"planted\.cc:{MAKE_LINE}:\d+: error: .*protected")


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    COMPILER, SOURCE_ROOT = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1])
