#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Count the lines of the files named on the command line."""
import sys
from pathlib import Path


def count_lines(path):
    # Blank lines count too.
    with open(path, encoding="utf-8") as f:
        return sum(1 for _ in f)


class Totals:
    def __init__(self):
        self.files = 0

    def add(self, n):
        if n < 0:
            raise ValueError("negative count")
        self.files += 1
        return self.files


for name in sys.argv[1:]:
    print(name, count_lines(Path(name)))
