#!/usr/bin/env python3
"""The include-layer check run over small fixture trees: it passes a tree that keeps to the
layers and fails, naming the edge, on each kind of forbidden include."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check-layers.py")

# A tree that keeps to the layers, with the include spellings the project uses: beside the
# file, relative upwards, from src/, and a bare name found through a layer's own folder.
CLEAN = {
    "src/support/Stream.h": "#pragma once\n#include <cstddef>\n",
    "src/support/Files.cpp": '#include "Files.h"\n',
    "src/support/Files.h": "#pragma once\n",
    "src/support/tests/FilesTest.cpp": '#include "support/Files.h"\n#include <gtest/gtest.h>\n',
    "src/codec/TextCodec.h": '#include "../support/Stream.h"\n',
    "src/platform/Platform.h": '#include "../support/Stream.h"\n#include "Generated.h"\n',
    "src/app/Form1.h": '#include "../codec/TextCodec.h"\n#include "../platform/Platform.h"\n',
    "src/app/tests/Test.cpp": '#include "Form1.h"\n',
    "src/cli/CliRun.cpp": '#include "codec/TextCodec.h"\n#include "platform/Platform.h"\n',
    "src/qt/MainWindow.cpp": '#include "../app/Form1.h"\n#include "../support/Files.h"\n',
    "src/win32/MainWindow.cpp": '#include "Form1.h"\n',
    "tests/faults/Fault.cpp": '#include "../../src/qt/MainWindow.cpp"\n',
}


class CheckLayers(unittest.TestCase):
    def run_on(self, extra):
        with tempfile.TemporaryDirectory() as root:
            for rel, text in {**CLEAN, **extra}.items():
                path = os.path.join(root, rel)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w", encoding="utf-8") as f:
                    f.write(text)
            return subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)

    def test_a_tree_that_keeps_to_the_layers_passes(self):
        result = self.run_on({})
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr, "")

    def test_each_forbidden_edge_fails_and_is_named(self):
        cases = [
            # a back edge: the base reaching up to the platform
            ("src/support/Files.cpp", '#include "Files.h"\n#include "../platform/Platform.h"\n',
             'src/support/Files.cpp:2: #include "../platform/Platform.h": support may not include platform'),
            # the same from a layer's tests, spelled from src/
            ("src/support/tests/FilesTest.cpp", '#include "platform/Platform.h"\n',
             'src/support/tests/FilesTest.cpp:1: #include "platform/Platform.h": '
             "support may not include platform"),
            # sideways between the two layers above the base
            ("src/codec/Codec.cpp", '#include "../platform/Platform.h"\n',
             "codec may not include platform"),
            ("src/platform/File.cpp", '#include "codec/TextCodec.h"\n', "platform may not include codec"),
            # the command line reaching into the window's logic through a bare name
            ("src/cli/Run.cpp", '#include "Form1.h"\n', "cli may not include app"),
            # the window's logic reaching up to a view
            ("src/app/Form1.cpp", '#include "../qt/MainWindow.cpp"\n', "app may not include qt"),
            # a view reaching into the other view
            ("src/qt/Glue.cpp", '#include "../win32/MainWindow.cpp"\n', "qt may not include win32"),
            # the sources reaching out of src/
            ("src/app/Fixture.cpp", '#include "../../tests/faults/Fault.cpp"\n', "outside src/"),
            # a folder no layer owns
            ("src/extra/Thing.cpp", "\n", "src/extra is in no layer"),
        ]
        for rel, text, expected in cases:
            with self.subTest(rel=rel, text=text):
                result = self.run_on({rel: text})
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertIn(expected, result.stderr)
                self.assertIn("check-layers: 1 include(s) against the layers", result.stderr)

    def test_commented_and_angled_includes_are_no_edges(self):
        result = self.run_on({
            "src/support/Str.cpp": '// #include "../platform/Platform.h"\n#include <platform/Platform.h>\n',
        })
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_a_root_without_sources_is_an_error_not_a_pass(self):
        with tempfile.TemporaryDirectory() as root:
            result = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)
        self.assertEqual(result.returncode, 2)


if __name__ == "__main__":
    unittest.main()
