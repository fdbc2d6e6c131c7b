#!/usr/bin/env python3
"""Tests of scripts/check-layers on small trees made here."""
import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts",
                     "check-layers")

TABLE = textwrap.dedent("""\
    # folder: allowed
    platform/kernel: platform/kernel
    framework/runtime: framework/runtime platform/kernel
    framework/widget: framework/widget framework/runtime platform/kernel
    framework/widget/classes: framework/widget/classes framework/widget framework/runtime platform/kernel
    tests/framework/runtime: tests/framework/runtime framework/runtime platform/kernel tests/platform/kernel tests/support
    tests/platform/kernel: tests/platform/kernel platform/kernel tests/support
    tests/support: tests/support
    """)


class CheckLayersTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp()
        self.table = os.path.join(self.root, "layers.table")
        with open(self.table, "w") as table:
            table.write(TABLE)
        self.write("platform/kernel/kernel.h", "")
        self.write("framework/runtime/thread/thread.h", '#include "platform/kernel/kernel.h"\n')
        self.write("framework/widget/base/widget_base.h",
                   '#include <vector>\n#include "framework/runtime/thread/thread.h"\n')
        self.write("framework/widget/classes/button.h",
                   '#include "framework/widget/base/widget_base.h"\n')
        self.write("tests/support/fixture.h", "")
        self.write("tests/framework/runtime/thread_test.cc",
                   '#include "framework/runtime/thread/thread.h"\n'
                   '#include "tests/support/fixture.h"\n'
                   '#include "tests/platform/kernel/fake_kernel.h"\n')
        self.write("tests/platform/kernel/fake_kernel.h", "")

    def write(self, path, text):
        full = os.path.join(self.root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as source:
            source.write(text)

    def run_check(self):
        return subprocess.run([sys.executable, CHECK, "--root", self.root, self.table],
                              capture_output=True, text=True)

    def assert_breach(self, expected):
        result = self.run_check()
        self.assertEqual(1, result.returncode, result.stdout)
        self.assertIn(expected, result.stdout)

    def test_a_tree_that_keeps_the_order_passes(self):
        result = self.run_check()
        self.assertEqual(0, result.returncode, result.stdout)

    def test_an_upward_include_fails_with_file_and_line(self):
        self.write("framework/runtime/thread/thread.cc",
                   '// the runtime reaching up\n#include "framework/widget/base/widget_base.h"\n')
        self.assert_breach('framework/runtime/thread/thread.cc:2: includes '
                           '"framework/widget/base/widget_base.h"')

    def test_a_nested_library_is_not_reachable_from_its_parent(self):
        self.write("framework/widget/base/widget_base.cc",
                   '#include "framework/widget/classes/button.h"\n')
        self.assert_breach("framework/widget/base/widget_base.cc:1")

    def test_a_test_may_not_reach_a_library_it_does_not_link(self):
        self.write("tests/platform/kernel/kernel_test.cc",
                   '#include "framework/runtime/thread/thread.h"\n')
        self.assert_breach("tests/platform/kernel/kernel_test.cc:1")

    def test_a_folder_no_target_builds_is_reported(self):
        self.write("framework/effects/wave.cc", "")
        self.assert_breach("framework/effects/wave.cc: no target of the build holds this folder")

    def test_rows_of_several_tables_are_merged(self):
        self.write("bench/runtime/thread_bench.cc", '#include "framework/runtime/thread/thread.h"\n')
        self.assert_breach("bench/runtime/thread_bench.cc: no target")
        second = os.path.join(self.root, "release.table")
        with open(second, "w") as table:
            table.write("bench/runtime: bench/runtime framework/runtime platform/kernel\n")
        result = subprocess.run([sys.executable, CHECK, "--root", self.root, self.table, second],
                                capture_output=True, text=True)
        self.assertEqual(0, result.returncode, result.stdout)


if __name__ == "__main__":
    unittest.main()
