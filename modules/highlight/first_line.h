// SPDX-License-Identifier: MIT
// The word for its language that a file's first line may hold: the
// program of a "#!" line, or the mode of an Emacs or vim mode line.
#pragma once

#include <string>
#include <string_view>

namespace kesto::highlight {

/// The word, in lower case, or "" when the line names none:
///   "#!/usr/bin/python3"               python (a version behind the name goes)
///   "#!/usr/bin/env -S bash -e"        bash (env's options and settings skipped)
///   "# -*- mode: python; coding: utf-8 -*-", "/* -*- C++ -*- */"
///   "# vim: set ft=sh:", "// vi: filetype=cpp", "# vim: syntax=make"
std::string language_word(std::string_view first_line);

}  // namespace kesto::highlight
