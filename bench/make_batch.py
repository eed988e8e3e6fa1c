#!/usr/bin/env python3
"""Writes a reproducible batch of typed lines for the resistor tool.

The mix covers every decade from 0.1 ohm to 100 megohms, with and without K/M suffixes in both
cases, series values that match exactly, neighbour ties, blanks and Tabs around entries, CR LF
line ends, and both kinds of rejection. The generator is a fixed 64-bit LCG, so the same count
gives the same bytes with any Python 3. The batch ends with an empty line, which ends the dialogue.

    bench/make_batch.py 1000000 > batch.txt
"""

import sys

E96 = [100, 102, 105, 107, 110, 113, 115, 118, 121, 124, 127, 130, 133, 137, 140, 143, 147, 150,
       154, 158, 162, 165, 169, 174, 178, 182, 187, 191, 196, 200, 205, 210, 215, 221, 226, 232,
       237, 243, 249, 255, 261, 267, 274, 280, 287, 294, 301, 309, 316, 324, 332, 340, 348, 357,
       365, 374, 383, 392, 402, 412, 422, 432, 442, 453, 464, 475, 487, 499, 511, 523, 536, 549,
       562, 576, 590, 604, 619, 634, 649, 665, 681, 698, 715, 732, 750, 768, 787, 806, 825, 845,
       866, 887, 909, 931, 953, 976]
E24 = [10, 11, 12, 13, 15, 16, 18, 20, 22, 24, 27, 30, 33, 36, 39, 43, 47, 51, 56, 62, 68, 75,
       82, 91]

MALFORMED = ["4K7", "4r7", "1..2", "-5", "1E3", "abc", "4.7 K", "1,5", "KM", "mk", "4.7kk",
             "1.2.3K", "+12", "0x10", "12 34", "4k7k", "ohm", "R47", "2.2u", "#"]
OUT_OF_RANGE = ["0.05", "1000M", "0", "K", "M", ".", ".k", "100.1M", "0.0000999K",
                "100000005", "0.0999999977", "1" + "0" * 400, "000", "0.09", "101m"]
EDGES = ["0.1", ".1", "100M", "100000K", "100000000", "0.0999999978", "0.0001K", "9.999",
         "999.9999", "100.99999", "101", "105", "4.81K", "0.10005", "0.1001", "4750.001",
         "88226.1K", "100000004", "1.", "10.M", "0005", "1000001", "4.7501K", "116.1615",
         "101.79651", "1301", "999", "10.5", "2.2M", "9.1", "0.102"]


class Lcg:
    """Knuth's MMIX constants; the high bits are the random ones."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFFFFFFFFFF

    def below(self, n):
        self.state = (self.state * 6364136223846793005 + 1442695040888963407) & 0xFFFFFFFFFFFFFFFF
        return ((self.state >> 33) * n) >> 31


def with_suffix(rng, ohms_digits, point):
    """Digits with a point after `point` digits of ohms (point may exceed the digit count or be
    negative), written with a K or M suffix where the value allows one."""
    digits = ohms_digits
    if point > len(digits):
        digits = digits + "0" * (point - len(digits))
    elif point <= 0:
        digits = "0" * (1 - point) + digits
        point = 1
    # Choose a suffix: shifting the point left by 3 or 6 places.
    choice = rng.below(3)
    suffix = ""
    if choice == 1 and point > 3:
        point -= 3
        suffix = "k" if rng.below(2) else "K"
    elif choice == 2 and point > 6:
        point -= 6
        suffix = "m" if rng.below(2) else "M"
    integer, fraction = digits[:point], digits[point:].rstrip("0")
    text = integer + ("." + fraction if fraction else "")
    return text + suffix


def random_value(rng):
    """Any value in the accepted range, 1 to 6 significant digits."""
    count = 1 + rng.below(6)
    digits = str(1 + rng.below(9)) + "".join(str(rng.below(10)) for _ in range(count - 1))
    point = rng.below(9)  # ohms from 0.1... up to 99999999
    return with_suffix(rng, digits, point)


def series_value(rng):
    """A preferred value of either series in any decade: an exact match."""
    if rng.below(2):
        digits = str(E96[rng.below(len(E96))])
    else:
        digits = str(E24[rng.below(len(E24))])
    point = len(digits) - 3 + rng.below(9)
    if len(digits) == 2:
        point = rng.below(9) - 1
    return with_suffix(rng, digits, point)


def surrounded(rng, text):
    before = [" ", "   ", "\t", ""][rng.below(4)]
    after = [" ", "  ", "\t", ""][rng.below(4)]
    return before + text + after


def entry(rng):
    kind = rng.below(100)
    if kind < 40:
        return random_value(rng)
    if kind < 60:
        return series_value(rng)
    if kind < 70:
        return surrounded(rng, random_value(rng) if rng.below(2) else series_value(rng))
    if kind < 80:
        return MALFORMED[rng.below(len(MALFORMED))]
    if kind < 90:
        return OUT_OF_RANGE[rng.below(len(OUT_OF_RANGE))]
    return EDGES[rng.below(len(EDGES))]


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 1000000
    rng = Lcg(20261222)
    out = sys.stdout.buffer
    lines = []
    for _ in range(count):
        end = "\r\n" if rng.below(20) == 0 else "\n"
        lines.append(entry(rng) + end)
        if len(lines) == 65536:
            out.write("".join(lines).encode("ascii"))
            lines.clear()
    lines.append("\n")
    out.write("".join(lines).encode("ascii"))


if __name__ == "__main__":
    main()
