#!/usr/bin/env python3
"""Runs the black-box tests of farthest-pair: python3 tests/run.py [GROUP or
GROUP.test ...], or --groups to list the groups. Each test class of a file
tests/test_AREA.py is a group, and CTest runs each as a test of its own; the
build under test and what it gives are in tests/harness.py."""

import sys

# A run leaves no bytecode in the tree.
sys.dont_write_bytecode = True

import harness  # noqa: E402  (after the setting above)

sys.exit(harness.main(sys.argv[1:]))
