#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the seed corpus: a few small real-looking files (C source with
tabs, a DOS text with CR LF and Ctrl-Z, a Forth screen file, form feeds,
every byte value), each behind the header bytes its target expects."""
import os

here = os.path.dirname(os.path.abspath(__file__))

c_source = b"#include <stdio.h>\n\nint main(void)\n{\n\tprintf(\"hello\\n\");\n\treturn 0;\t/* done */\n}\n"
dos_text = b"READ.ME\r\n\r\nThis file was written on DOS.\r\nLone CR\rhere.\r\n\x1aafter the end\r\n"
screens = b"".join((b"( screen %d line %d )" % (s, l)).ljust(64, b" ") for s in range(2) for l in range(16))
form_feeds = b"page one\n\fpage two\n\f\fafter an empty half\r\r\n" + b"x" * 200 + b"\n"
all_bytes = bytes(range(256))
long_line = b"\t".join([b"word"] * 60) + b"\r"

# UTF-8 source text with the faults of real files: a byte-order mark, box
# drawing, a character of neither printer set, a Latin-1 byte, an overlong
# form, a surrogate and a cut sequence.
utf8_text = ("\ufeff/* caf\u00e9 \u2013 \u201cna\u00efve\u201d, 50 \u20ac, \u00b1\u00b5\u00b0 */\n"
             "\u250c\u2500\u2500\u2510\t\u2502\u4e2d\u2502 \u03b1\u03a3\n").encode() + \
    b"caf\xe9 \xc0\xaf \xed\xa0\x80 \x81\x07\xe2\x82\n" + "\u00e9".encode() * 90 + b"\n"

files = {"c_source": c_source, "dos_text": dos_text, "screens": screens,
         "form_feeds": form_feeds, "all_bytes": all_bytes, "long_line": long_line, "utf8_text": utf8_text}

def write(target, name, data):
    folder = os.path.join(here, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)

for name, data in files.items():
    # text_input_fuzz: no padding, pad byte, four request sizes, the file.
    write("text_input_fuzz", name, bytes([0, ord("a"), 4, 0, 63, 255, 252]) + data)
    write("text_input_fuzz", name + "_across_64k", bytes([100, ord("\r"), 2, 1, 7]) + data)
    # run_job_fuzz: option bytes, padding choice, text choices, the file.
    write("run_job_fuzz", name, bytes([0, 0, 0, 0, 0]) + data)
    write("run_job_fuzz", name + "_mixed", bytes([0x55, 0x21, 0x93, 0, 0]) + data)
    write("run_job_fuzz", name + "_screen", bytes([0x02 | 0x10, 0x00, 0x01, 0, 0]) + data)
    # -u, with UTF-8 names, and as screens.
    write("run_job_fuzz", name + "_utf8", bytes([0x40, 0x00, 0x01, 2, 7]) + data)
    write("run_job_fuzz", name + "_utf8_screen", bytes([0x02, 0x00, 0x00, 0, 1]) + data)
    # -l, alone and with -u, -x, -v and other values.
    write("run_job_fuzz", name + "_numbered", bytes([0, 0, 0, 0, 8]) + data)
    write("run_job_fuzz", name + "_numbered_mixed", bytes([0x05, 0x21, 0x93, 0, 9]) + data)

# -u with the read block's end inside the file's first character: padding of
# 65535 and 65534 bytes cuts the euro sign after its first and second byte.
across = "\u20ac".encode() + utf8_text[3:]
write("run_job_fuzz", "utf8_text_across_64k", bytes([0, 0, 0, 224 + 15, 1]) + across)
write("run_job_fuzz", "utf8_text_across_64k_2", bytes([0, 0, 0, 224 + 14, 1]) + across)

# An index tab with each odd name, every other one with -u.
for odd in range(1, 8):
    write("run_job_fuzz", "c_source_tab_name_%d" % odd, bytes([0x40, 0x00, 0x02, 0, odd << 4 | (odd & 1)]) + c_source)

command_lines = {
    "plain": [b"-x", b"a.txt", b"-p60d", b"b.txt"],
    "numbers": [b"-p010", b"-t0x1F", b"-m-5", b"-b 3", b"file"],
    "strings": [b"-onul.out", b"-nMy tabs", b"-odx", b"-o"],
    "illegal": [b"a", b"-Q", b"b"],
    "dashes": [b"-", b"--", b"-P60", b"+5"],
    "high_byte": [b"-x\xe9", b"c"],
}
for name, words in command_lines.items():
    write("parse_options_fuzz", name, b"\x00" + b"\x00".join(words))
# A made-up table: five rows of every type, then words.
write("parse_options_fuzz", "made_up_table",
      b"\x01\x05a\x00b\x01c\x02d\x03e\x04" + b"\x00".join([b"-abc", b"-cX", b"-d42", b"-ehello", b"x"]))
write("parse_options_fuzz", "invalid_type", b"\x01\x02q\x07r\x0f" + b"\x00".join([b"-qr", b"y"]))
