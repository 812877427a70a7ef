#!/usr/bin/env python3
"""Builds the display files from their readable sources.

Each screen lives in art/src/<NAME>.art as grids of 24 rows: the text as
the caller sees it (UTF-8, code page 437 glyphs), a foreground grid, a
background grid and, where the plain form needs other characters, an ASCII
grid. This writes art/<NAME>.ANS (code page 437 and ANSI colour) and
art/<NAME>.ASC (plain ASCII, no escape sequences) for every source.

Source format, one section after another:

    # comment lines outside the grids
    @cursor ROW COL      optional: where the cursor rests at the end
    @text                then 24 lines
    @fg                  then 24 lines
    @bg                  then 24 lines
    @ascii               optional, then 24 lines: the plain form where
                         the automatic one will not do; a "~" (and every
                         column past the end of a line) keeps the
                         automatic plain character of that cell

Colour letters: k black, r red, g green, y brown, b blue, m magenta,
c cyan, w light grey; a capital letter in the foreground grid is the bright
colour (K dark grey, Y yellow, W white). A blank or "." in the foreground
grid means "any", allowed only over a blank: the colour already in force is
kept, so blank cells cost no colour changes. A blank in the background grid
is black. Lines shorter than 80 columns are padded with blanks.

The .ANS file: ESC[0m and ESC[2J (the game shows some screens over others
without clearing first), then every row that shows anything,
positioned with ESC[row;colH; SGR only where the colours change; never a
character in column 80, never a line end; at the end the optional cursor
position and ESC[0m. No SAUCE record.

The .ASC file: ESC[2J ESC[H (the clear screen the door itself sends), then
the rows separated by CR LF, blanks at the end of each row dropped, no line
end after the last row (a line end after row 24 would scroll the caller's
screen).

The .ANS file never holds byte 194 right before one of 128-159: a UTF-8
terminal would read the pair as a C1 control.

Neither file holds a byte below 32 but ESC, CR and LF: code page 437 draws
glyphs for bytes 1-31 and 127 on a PC screen, but on the wire they are
control codes (7 rings the bell, 8 backs up, 12 clears the screen), so a
glyph of one of them in a source is refused, naming the byte.

Usage: tools/artgen.py [--check]   (--check: fail if a file is stale)
"""

import pathlib
import sys

ROWS = 24
COLS = 80
LAST_COL = 79  # column 80 stays untouched on every row

# Glyphs of code page 437 bytes 1-31 and 127-255. Those of 1-31 and 127
# are known only to name the control code when a source uses one.
CP437_LOW = (
    "\u263A\u263B\u2665\u2666\u2663\u2660\u2022\u25D8\u25CB\u25D9\u2642"
    "\u2640\u266A\u266B\u263C\u25BA\u25C4\u2195\u203C\u00B6\u00A7\u25AC"
    "\u21A8\u2191\u2193\u2192\u2190\u221F\u2194\u25B2\u25BC")
CP437_HIGH = (
    "\u2302"
    "ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»"
    "░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    "αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0")

TO_BYTE = {" ": 32}
for code in range(32, 127):
    TO_BYTE[chr(code)] = code
CONTROL_GLYPHS = {glyph: i + 1 for i, glyph in enumerate(CP437_LOW)}
CONTROL_GLYPHS[CP437_HIGH[0]] = 127
CONTROL_NAMES = {7: "BEL", 8: "BS", 9: "TAB", 10: "LF", 12: "FF", 13: "CR",
                 26: "SUB", 27: "ESC", 127: "DEL"}
for i, glyph in enumerate(CP437_HIGH[1:]):
    TO_BYTE[glyph] = 128 + i

# The plain stand-in for each drawing character of the .ASC form.
PLAIN = {}
for glyph in "─━┄┈":
    PLAIN[glyph] = "-"
for glyph in "═":
    PLAIN[glyph] = "="
for glyph in "│║":
    PLAIN[glyph] = "|"
for glyph in "┌┐└┘├┤┬┴┼╔╗╚╝╠╣╦╩╬╒╓╕╖╘╙╛╜╞╟╡╢╤╥╧╨╪╫":
    PLAIN[glyph] = "+"
PLAIN.update({
    "█": "#", "▓": "#", "▒": ":", "░": ".", "▀": '"', "▄": "_",
    "▐": "[", "▌": "]", "■": "#", "·": ".", "∙": ".", "°": "o",
    "»": ">", "«": "<", "\u00A0": " ",
})

COLOURS = "krgybmcw"


class ArtError(Exception):
    pass


def parse(path):
    """Reads one source into {'text': [...], 'fg': [...], ...}."""
    lines = path.read_text(encoding="utf-8").split("\n")
    screen = {"cursor": None}
    i = 0
    while i < len(lines):
        line = lines[i]
        i += 1
        if line.startswith("@cursor"):
            row, col = (int(v) for v in line.split()[1:3])
            screen["cursor"] = (row, col)
        elif line.strip() in ("@text", "@fg", "@bg", "@ascii"):
            name = line.strip()[1:]
            grid = lines[i:i + ROWS]
            if len(grid) != ROWS:
                raise ArtError(f"{path.name}: @{name} needs {ROWS} lines")
            pad = "~" if name == "ascii" else " "
            screen[name] = [row.rstrip("\r").ljust(COLS, pad) for row in grid]
            i += ROWS
        elif line.strip() and not line.startswith("#"):
            raise ArtError(f"{path.name}:{i}: unexpected line {line!r}")
    for name in ("text", "fg", "bg"):
        if name not in screen:
            raise ArtError(f"{path.name}: no @{name} section")
    return screen


def foreground(letter, glyph, where):
    """(colour, bright) of a foreground letter; (None, None) for "any"."""
    if letter in " .":
        if glyph != " ":
            raise ArtError(f"{where}: {glyph!r} has no foreground colour")
        return None, None
    if letter.lower() not in COLOURS:
        raise ArtError(f"{where}: foreground {letter!r}")
    return COLOURS.index(letter.lower()), letter.isupper()


def background(letter, where):
    if letter == " ":
        return 0
    if letter not in COLOURS:
        raise ArtError(f"{where}: background {letter!r}")
    return COLOURS.index(letter)


def cells(screen, name):
    """Yields (row, col, glyph, fg, bright, bg) for every cell, 1-based."""
    for r in range(ROWS):
        text, fgrow, bgrow = (screen[k][r] for k in ("text", "fg", "bg"))
        if max(len(text), len(fgrow), len(bgrow)) > COLS:
            raise ArtError(f"{name}: row {r + 1} is wider than {COLS}")
        for c in range(COLS):
            where = f"{name}: row {r + 1} col {c + 1}"
            glyph = text[c]
            if glyph in CONTROL_GLYPHS:
                code = CONTROL_GLYPHS[glyph]
                name = CONTROL_NAMES.get(code, "a control code")
                raise ArtError(
                    f"{where}: {glyph!r} is byte {code} ({name}), a control "
                    "code on the caller's line, not a glyph; pick another "
                    "(249, 250 or 254 for a bullet)")
            if glyph not in TO_BYTE:
                raise ArtError(f"{where}: {glyph!r} is not in code page 437")
            fg, bright = foreground(fgrow[c], glyph, where)
            yield r + 1, c + 1, glyph, fg, bright, background(bgrow[c], where)


class Pen:
    """The colours in force on the caller's screen; emits the SGR that
    moves from them to the ones a cell wants, and nothing when they agree."""

    def __init__(self):
        self.fg, self.bright, self.bg = 7, False, 0

    def to(self, fg, bright, bg):
        if fg is None:
            fg, bright = self.fg, self.bright
        if (fg, bright, bg) == (self.fg, self.bright, self.bg):
            return b""
        params = []
        if self.bright and not bright:
            params.append("0")
            self.fg, self.bright, self.bg = 7, False, 0
        if bright and not self.bright:
            params.append("1")
        if fg != self.fg:
            params.append(str(30 + fg))
        if bg != self.bg:
            params.append(str(40 + bg))
        self.fg, self.bright, self.bg = fg, bright, bg
        return ("\x1b[" + ";".join(params) + "m").encode("ascii")


def shows_something(glyph, bg):
    return glyph != " " or bg != 0


def build_ans(screen, name):
    grid = {}
    for r, c, glyph, fg, bright, bg in cells(screen, name):
        grid[r, c] = (glyph, fg, bright, bg)
        if c > LAST_COL and shows_something(glyph, bg):
            raise ArtError(f"{name}: row {r} writes column {COLS}")
    out = bytearray(b"\x1b[0m\x1b[2J")
    pen = Pen()
    for r in range(1, ROWS + 1):
        used = [c for c in range(1, LAST_COL + 1)
                if shows_something(grid[r, c][0], grid[r, c][3])]
        if not used:
            continue
        col = None  # where the cursor is on this row, None = not placed
        for c in range(used[0], used[-1] + 1):
            glyph, fg, bright, bg = grid[r, c]
            if not shows_something(glyph, bg) and not next_is_near(grid, r, c):
                col = None
                continue
            if col != c:
                out += f"\x1b[{r};{c}H".encode("ascii")
            out += pen.to(fg, bright, bg)
            out.append(TO_BYTE[glyph])
            col = c + 1
    if screen["cursor"]:
        out += "\x1b[{};{}H".format(*screen["cursor"]).encode("ascii")
    out += b"\x1b[0m"
    check_c1_pairs(bytes(out), name)
    return bytes(out)


def check_c1_pairs(data, name):
    """Refuses byte 194 (a corner) right before one of 128-159: a UTF-8
    terminal that reads the file before the door knows it wants UTF-8
    would take the pair for a C1 control (155 is CSI, 144 and 157 open
    strings that swallow what follows)."""
    for i in range(len(data) - 1):
        if data[i] == 0xC2 and 0x80 <= data[i + 1] <= 0x9F:
            raise ArtError(
                f"{name}: bytes 194 {data[i + 1]} at offset {i} make a C1 "
                "control on a UTF-8 terminal; put a colour change or another "
                "glyph between them")


def next_is_near(grid, r, c):
    """True when a black blank at (r, c) is better written than skipped:
    the next visible cell of the row is at most three columns away."""
    for k in range(c + 1, min(c + 4, LAST_COL + 1)):
        if shows_something(grid[r, k][0], grid[r, k][3]):
            return True
    return False


def plain_row(screen, name, r):
    override = screen.get("ascii", [""] * ROWS)[r - 1].ljust(COLS, "~")
    row = ""
    for glyph, chosen in zip(screen["text"][r - 1], override):
        if chosen != "~":
            row += chosen
        elif glyph in PLAIN:
            row += PLAIN[glyph]
        elif len(glyph.encode("utf-8")) == 1 and glyph >= " ":
            row += glyph
        else:
            raise ArtError(f"{name}: row {r}: no plain form for {glyph!r}")
    row = row.rstrip()
    if len(row) > LAST_COL:
        raise ArtError(f"{name}: plain row {r} is longer than {LAST_COL}")
    if any(ord(ch) < 32 or ord(ch) > 126 for ch in row):
        raise ArtError(f"{name}: plain row {r} is not printable ASCII")
    return row


def build_asc(screen, name):
    rows = [plain_row(screen, name, r) for r in range(1, ROWS + 1)]
    while rows and not rows[-1]:
        rows.pop()
    return b"\x1b[2J\x1b[H" + "\r\n".join(rows).encode("ascii")


def main(argv):
    root = pathlib.Path(__file__).resolve().parent.parent
    check = "--check" in argv[1:]
    stale = []
    for source in sorted((root / "art" / "src").glob("*.art")):
        name = source.stem
        try:
            screen = parse(source)
            outputs = {".ANS": build_ans(screen, name),
                       ".ASC": build_asc(screen, name)}
        except ArtError as error:
            print(f"artgen: {error}", file=sys.stderr)
            return 1
        for ext, data in outputs.items():
            target = root / "art" / (name + ext)
            if target.exists() and target.read_bytes() == data:
                continue
            if check:
                stale.append(target.name)
            else:
                target.write_bytes(data)
                print(f"wrote {target.relative_to(root)}")
    if stale:
        print("artgen: stale: " + " ".join(stale) + " (not what art/src makes:"
              " carry the change into art/src/*.art and run tools/artgen.py)",
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
