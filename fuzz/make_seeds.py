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

# Coloured output as git log --color and a build log make it, and a file
# that holds the universal exit and PJL commands.
coloured_log = (b"\x1b[33mcommit 1f3a\x1b[m\x1b[33m (\x1b[m\x1b[1;36mHEAD -> \x1b[m\x1b[1;32mmain\x1b[m\x1b[33m)\x1b[m\n"
                b"\x1b[1;31merror:\x1b[0m \x1b[4mx.c\x1b[24m:3: \x1b[38;5;208mwarning\x1b[0m\x1b[K\n"
                b"\x1b[38;2;1;4;1mrgb\x1b[22;24m \x1b[?25l\x1b[2J\x1b[1\tbroken\x1b[\n")
pjl_text = b"before\x1b%-12345X@PJL INFO CONFIG\r\n@PJL ENTER LANGUAGE=PCL\r\n\x1b%-1234\x1bE\x1b(s3Bafter\n"

files = {"c_source": c_source, "dos_text": dos_text, "screens": screens,
         "form_feeds": form_feeds, "all_bytes": all_bytes, "long_line": long_line, "utf8_text": utf8_text,
         "coloured_log": coloured_log, "pjl_text": pjl_text}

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
    # -e, alone and with -l -u.
    write("run_job_fuzz", name + "_highlighted", bytes([0, 0, 0, 0, 0x80]) + data)
    write("run_job_fuzz", name + "_highlighted_mixed", bytes([0x04, 0x21, 0x93, 0, 0x89]) + data)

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
    "end_of_options": [b"-d", b"--", b"-x.txt", b"-", b"--", b"--help"],
    "illegal_word": [b"a", b"--bogus", b"b"],
    "high_byte": [b"-x\xe9", b"c"],
}
for name, words in command_lines.items():
    write("parse_options_fuzz", name, b"\x00" + b"\x00".join(words))
# A made-up table: five rows of every type, then words.
write("parse_options_fuzz", "made_up_table",
      b"\x01\x05a\x00b\x01c\x02d\x03e\x04" + b"\x00".join([b"-abc", b"-cX", b"-d42", b"-ehello", b"x"]))
write("parse_options_fuzz", "invalid_type", b"\x01\x02q\x07r\x0f" + b"\x00".join([b"-qr", b"y"]))

# preview_fuzz: a choice byte, then a job: kesto's own set-up and text, and
# what other jobs hold that the model passes over.
kesto_header = b"\x1bE\x1b&l1o8d5.6C\x1b&l64F\x1b&l0L\x1b*t300R\x1b(s0p0s0b17H\x1b&l5E\x1b&l0S"
left_half = b"\x1b&a0r85m5L\r"
tab = b"\x1b&f0S\x1b*p590x2235Y\x1b*v0n1O\x1b*c500a90b15g2P\x1b*p+40x+62Y\x1b(s1p0s8b14v4148Tnotes.txt" + \
    b"\x1b(s0p0s0b17H\x1b&f1S"
jobs = {
    "kesto_sheet": kesto_header + left_half + c_source.replace(b"\n", b"\r\n") + tab + b"\f\x1bE",
    "duplex": kesto_header.replace(b"\x1b&l0S", b"\x1b&l1S") + b"a\fb\f\x1b&a2Gc\f\x1bE",
    "symbol_sets": kesto_header + b"\x1b(19U" + all_bytes + b"\x1b(10U\x0e\xe9\x0f\f",
    "ansi_colours": kesto_header + left_half + b"\x1b[1;31merror\x1b[0m: x\r\n\f",
    "raster_and_pjl": b"\x1b%-12345X@PJL ENTER LANGUAGE=PCL\r\n\x1bE\x1b*r1A\x1b*b5WABCDE\x1b*rB" +
                      b"\x1b%0BIN;SP1;\x1b%0Ahello\f",
    "malformed": kesto_header + b"ab\x1b&a5\rcd\x1b\nef\x1b&s0Cgh\x1b(12X\f\x1b",
    "tiny_hmi": b"\x1bE\x1b&u7200D\x1b(s7200H" + b"x\x1b*p50000Xy\r\n" * 20,
    "overprint": b"\x1bE\x1b&k0H" + b"x" * 300 + b"\f",
    "proportional": kesto_header + b"\x1b(s1P" + b"words" + b"\x1b(s0Pafter\x1b*c10a10b0P\f",
}
def be16(value):
    return bytes([value >> 8 & 0xff, value & 0xff])

# A landscape bitmap soft font (header format 0) with a class 1 and a class 2
# character, selected by its ID, and a continuation block.
font_header = (be16(64) + bytes([0, 1, 0, 0]) + be16(28) + be16(18) + be16(35) + bytes([1, 0]) + be16(341) +
               be16(72) + be16(140)).ljust(64, b"\0")
class1 = bytes([4, 0, 14, 1, 1, 0]) + be16(0x10000 - 28) + be16(25) + be16(30) + be16(20) + be16(72) + b"\xff" * 80
class2 = bytes([4, 0, 14, 2, 1, 0]) + be16(2) + be16(5) + be16(3) + be16(2) + be16(100) + bytes([0, 0, 1, 2, 0, 2, 1])
jobs["soft_font"] = (kesto_header + left_half + b"\x1b*c3D\x1b)s64W" + font_header + b"\x1b*c65E\x1b(s96W" + class1 +
                     b"\x1b*c66E\x1b(s23W" + class2 + b"\x1b(3XABA\x1b(10U\x1b(s0p17h0s0b4099Tx\x1b)3X\x0eAB\x0f" +
                     b"\x1b(s4W\x04\x01\xff\xff\x1b*c3F\x1bE\x1b(3XA\f")
for name, job in jobs.items():
    write("preview_fuzz", name, bytes([0]) + job)
    write("preview_fuzz", name + "_pieces", bytes([0x15]) + job)
    write("preview_fuzz", name + "_small_page", bytes([0x2c | 0x01]) + job)
