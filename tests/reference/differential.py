#!/usr/bin/env python3
"""Differential test: ecocalc-cli against the exact reference model.

    python3 differential.py --cli PATH [--cases N] [--seed S] [--jobs J] [--only I ...]

Every case is one input set run through the command line twice, in text mode
and with --json, each in its own process, and compared with ecoref: the text
output line for line, the JSON field for field (doubles by their shortest
round-trip text, errors by type and message) and the exit status.  Cases are
derived from the seed and their index alone, so `--seed S --only I` replays
one case of an earlier run.
"""

import argparse
import concurrent.futures
import json
import os
import random
import subprocess
import sys
import tempfile
from decimal import Decimal
from fractions import Fraction

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import ecoref as E  # noqa: E402

SEPARATORS = [",", ".", "\u066b"]

# How each sheet reads its inputs: I integer, R real, IR both (waste mileages).
_AIR_INT = ["WorkedDays", "Cars", "DieselTrucks", "PetrolTrucks", "Buses", "Tractors",
            "Combines", "OtherMachines"]
_AIR_REAL = ["NaturalGas", "FuelOil", "Coal", "Firewood", "StoveFuel", "DieselFuel",
             "ElectrodesAno3Ano6", "CalciumCarbide", "Propane", "NitroPaint", "Solvent",
             "Enamel", "OilPaint", "Concrete", "Sand", "ElectrodesAno4", "SandGravel",
             "MetalMachines", "MetalMachineHours", "WoodMachines", "WoodMachineHours"]
READS = {
    "air": dict([(f, "I") for f in _AIR_INT] + [(f, "R") for f in _AIR_REAL]),
    "terrain": {"WorkedDays": "I", "Headcount": "I"},
    "storm": {"QuarterPrecipitation": "I", "PavedArea": "R"},
    "waste": {"WorkedDays": "I", "FluorescentLamps": "I", "CarMileage": "IR",
              "PetrolTruckMileage": "IR", "DieselTruckMileage": "IR", "BusMileage": "I",
              "Headcount": "I", "WarehouseArea": "I", "FoodStoreArea": "I",
              "GoodsStoreArea": "I"},
    "combined": {f: "I" for f in ["WorkedDays", "Cars", "DieselTrucks", "PetrolTrucks",
                                  "Buses", "Headcount", "FluorescentLamps",
                                  "PetrolTruckMileage", "DieselTruckMileage", "CarMileage",
                                  "BusMileage", "FoodStoreArea", "GoodsStoreArea"]},
    "vehicles": {E.NAME_OF["Edit%d" % i]: "I" for i in range(41, 48)},
    "mileage": {E.NAME_OF["Edit%d" % i]: "R" for i in range(48, 55)},
    # The hidden members (Edit18, Edit23) are summed too, but a period can
    # hold only their initial "0".
    "area": {E.NAME_OF["Edit%d" % i]: "R" for i in range(17, 25) if i not in (18, 23)},
}
TARGETS = ["air"] * 4 + ["terrain", "storm"] + ["waste"] * 3 + ["combined"] * 2 + \
    ["vehicles", "mileage", "area"] * 2
TOTAL_GROUPS = {"vehicles", "mileage", "area"}

# Rows whose result is one real input times one coefficient: a chosen result
# can be reached by choosing the input.
SINGLE_INPUT_ROWS = [("ElectrodesAno3Ano6", "kElectrodesAno3Ano6_342"),
                     ("ElectrodesAno3Ano6", "kElectrodesAno3Ano6_343"),
                     ("ElectrodesAno3Ano6", "kElectrodesAno3Ano6_143"),
                     ("Coal", "kCoal_5023"), ("Coal", "kCoal_3714"), ("Coal", "kCoal_2902"),
                     ("Enamel", "kEnamel_2750")]

# ---------------------------------------------------------------------------
# Texts


def decimal_text(x, digits, sep, rng):
    """A decimal text of about `digits` significant digits for the Fraction x."""
    if x == 0:
        return "0"
    sign = "-" if x < 0 else ""
    a = abs(x)
    e = (a.numerator.bit_length() - a.denominator.bit_length()) * 30103 // 100000
    while a >= Fraction(10) ** e:
        e += 1
    while a < Fraction(10) ** (e - 1):
        e -= 1
    m = E._round_half_even(a * Fraction(10) ** (digits - e))
    s = str(m)
    exp = e - digits  # value = s * 10**exp
    style = rng.randrange(3)
    if style == 0 and -40 < exp <= 0 and len(s) + exp > 0:
        return sign + s[:len(s) + exp] + sep + s[len(s) + exp:]
    if style == 0 and -40 < exp <= 0:
        return sign + "0" + sep + "0" * (-exp - len(s)) + s
    if style == 1:
        return sign + s[0] + sep + s[1:] + rng.choice("Ee") + str(exp + len(s) - 1)
    return sign + s + "E" + str(exp)


def typical_int(rng, big=False):
    r = rng.random()
    if big or r < 0.1:
        return str(rng.randint(-2 ** 31, 2 ** 31 - 1))
    if r < 0.7:
        return str(rng.randint(0, 400))
    if r < 0.85:
        return str(rng.randint(0, 100000))
    return str(rng.randint(-500, 500))


def odd_int(rng):
    """Accepted integer texts of the less usual kinds."""
    r = rng.randrange(9)
    if r == 0:
        return rng.choice(["$1F", "0x10", "X7FFFFFFF", "$FFFFFFFF", "$80000000", "x1f",
                           "0X1f", "$0000000A", "$7fffffff", "0xffffffff", "X0"])
    if r == 1:
        v = rng.getrandbits(32)
        digits = "%x" % v
        digits = "".join(c.upper() if rng.random() < 0.5 else c for c in digits)
        return rng.choice(["$", "x", "X", "0x", "0X"]) + "0" * rng.randrange(3) + digits
    if r == 2:
        return " " * rng.randint(1, 3) + typical_int(rng)
    if r == 3:
        return rng.choice(["+", "-"]) + str(rng.randint(0, 99999))
    if r == 4:
        return rng.choice(["-0", "+0", "0", "000", "-0000"])
    if r == 5:
        return rng.choice(["2147483647", "-2147483648", "-2147483647", "2147483646"])
    if r == 6:
        return "0" * rng.randint(1, 5) + str(rng.randint(0, 9999))
    if r == 7:
        return str(rng.randint(-2 ** 31, 2 ** 31 - 1))
    return typical_int(rng)


def refused_int(rng, sep):
    r = rng.randrange(4)
    if r == 0:
        return str(rng.randint(1, 999)) + sep + str(rng.randint(0, 99))
    if r == 1:
        return rng.choice([str(2 ** 31 + rng.randint(0, 10 ** 6)),
                           str(-2 ** 31 - 1 - rng.randint(0, 10 ** 6)),
                           "$1" + "%08X" % rng.getrandbits(32)])
    return rng.choice(["", " ", "   ", "12 ", "1,5", "1.5", "- 5", "2147483648",
                       "-2147483649", "$100000000", "-$10", "+0x10", "$", "0x", "x",
                       "abc", "1e3", "1E3", "\t5", "5\t", "\u0663", "1 000", "five",
                       "0x1G", "++1", "+-1", "00x1", "0b101", "1_000", "\u00a07",
                       "$FFFFFFFFF", "-", "+", "0x-1", "\u0661\u0662", "1=2", "=5", "#1"])


def typical_real(rng, sep):
    r = rng.random()
    if r < 0.3:
        return str(rng.randint(0, 1000))
    if r < 0.65:
        return "%d%s%s" % (rng.randint(0, 999), sep, str(rng.randint(0, 9999)).zfill(rng.randint(1, 4)))
    if r < 0.75:
        return "%s%s%d" % ("" if rng.random() < 0.5 else "0", sep, rng.randint(0, 99999))
    if r < 0.85:
        return "%d%s" % (rng.randint(0, 99), sep)
    return "%d%s%de%d" % (rng.randint(1, 9), sep, rng.randint(0, 999), rng.randint(-4, 4))


EXTREME_REALS = [
    "1E300", "1E308", "1{s}7976931348623157E308", "1{s}7976931348623158E308", "1E309",
    "1E310", "1E311", "1E312", "1E315", "1E320", "1E400", "1E500", "1E1000", "1E4000",
    "1E4931", "1{s}18973149535723176502E4932", "1{s}1897314953572317649E4932", "1E4932",
    "-1E4932", "1E-300", "1E-320", "4{s}9E-324", "1E-400", "1E-4930", "3{s}3621E-4932",
    "1E-4940", "3{s}6E-4951", "1E-4951", "1E-4952", "-1E-4940", "1E-4999",
    "0{s}00000000000000000000000000000000000000000000000000000000000000000001E4999",
    "100000000000000000000000000000000000000000000000000000000000000000000E-4999",
    "2E308", "-1E309", "6E4931", "-6E4931", "1{s}2E4932",
]


def extreme_real(rng, sep):
    return rng.choice(EXTREME_REALS).replace("{s}", sep)


def odd_real(rng, sep):
    r = rng.randrange(8)
    if r == 0:
        return rng.choice(["-0", "-0" + sep + "0", "-" + sep, sep, "-0E5", "+" + sep,
                           "-1E-4999", "0E4999", sep + "E3", "-" + sep + "E-3"])
    if r == 1:
        return " " * rng.randint(1, 3) + typical_real(rng, sep) + " " * rng.randint(0, 3)
    if r == 2:
        return "-" + typical_real(rng, sep)
    if r == 3:
        return rng.choice(["1E", "1E+", "1e-", "5" + sep, "1E0000000000003", "2" + sep + "5E-2",
                           "+7", "1E+3", "1e3", "7E0"])
    if r == 4:
        whole = "".join(rng.choice("0123456789") for _ in range(rng.randint(1, 12)))
        frac = "".join(rng.choice("0123456789") for _ in range(rng.randint(10, 30)))
        return whole + sep + frac
    if r == 5:
        return extreme_real(rng, sep)
    if r == 6:
        return odd_int(rng) if rng.random() < 0.3 else typical_int(rng)
    return typical_real(rng, sep)


def refused_real(rng, sep):
    wrong = "," if sep != "," else "."
    return rng.choice(["", " ", "abc", "1 000", "1" + wrong + "5", "E3", "e3", "1E5000",
                       "1E4999", "1E-5000", "-1E5000", "\t1", "1\t",
                       "1" + sep + "2" + sep + "3", "$10", "0x10", "INF", "NaN", "1E5 0",
                       "--1", "+-1", "\u0663", "1E+-3", "2E4932", "1" + sep + "2E4932",
                       "1EE3", "1E3" + sep + "5", sep + sep, "-", "+", "\u00a01",
                       "1E05000", "1E-4999" + "9", "1=2", "#1"])


def boundary_target(rng):
    """A result value that sits on or next to a rounding boundary of the
    ten-digit result text (or of its switch to the exponent form)."""
    kind = rng.randrange(4)
    if kind == 0:
        # From E = 10 up, (m + 1/2) * 10**(E - 10) is a double: an exact tie
        # at the eleventh digit.
        e = rng.randint(-9, 11) if rng.random() < 0.5 else rng.randint(10, 21)
        n = min(10, e + 10)
        m = rng.randint(10 ** (n - 1), 10 ** n - 1)
        t = (m + Fraction(1, 2)) * Fraction(10) ** (e - n)
    elif kind == 1:
        t = Fraction(rng.choice(["9999999999.5", "9999999999.4999999", "9999999999.5000001",
                                 "10000000000", "9999999999.49", "99999.999995",
                                 "0.99999999995", "0.00000000005", "0.000000000049999",
                                 "0.000000000050001", "9999999999", "9999999999.9999",
                                 "0.000000000099999", "99999999995", "99999999994.9"]))
    elif kind == 2:
        e = rng.randint(-12, 14)
        m = rng.randint(10 ** 17, 10 ** 18 - 1)
        t = (m + Fraction(1, 2)) * Fraction(10) ** (e - 18)
    else:
        e = rng.randint(-10, 12)
        t = Fraction(rng.randint(1, 10 ** 10)) * Fraction(10) ** (e - 10)
    if rng.random() < 0.5:
        t *= 1 + Fraction(rng.choice([1, -1]), 10 ** rng.randint(11, 21))
    return -t if rng.random() < 0.3 else t


def total_boundary_text(rng, sep):
    """A member text near a rounding boundary of the 15-digit general text."""
    if rng.random() < 0.3:
        # Exact ties: a half at the sixteenth digit, or a 17-digit integer
        # ending in 5 (exponent form).
        m = rng.randint(10 ** 14, 10 ** 15 - 1)
        if rng.random() < 0.5:
            return "%s%d%s5" % (rng.choice(["", "-"]), m, sep)
        return "%s%d5" % (rng.choice(["", "-"]), m * 10 + rng.randint(0, 9))
    e = rng.randint(-6, 18)
    m = rng.randint(10 ** 14, 10 ** 15 - 1)
    t = (m + Fraction(1, 2)) * Fraction(10) ** (e - 15)
    if rng.random() < 0.5:
        t *= 1 + Fraction(rng.choice([1, -1]), 10 ** rng.randint(15, 21))
    if rng.random() < 0.3:
        t = -t
    return decimal_text(t, rng.randint(17, 24), sep, rng)


def exact_decimal(x, sep):
    """The exact decimal text of a Fraction whose denominator is 2**a * 5**b."""
    sign = "-" if x < 0 else ""
    x = abs(x)
    places = 0
    while x.denominator != 1:
        x *= 10
        places += 1
    s = str(x.numerator).rjust(places + 1, "0")
    if not places:
        return sign + s
    return sign + s[:-places] + sep + s[-places:]


def cancel_pair(rng, sep):
    """Two texts whose sum shows the extended value that reading the first
    one gave: it lies on or next to the midpoint between two neighbours, the
    second is minus one of those neighbours."""
    m = rng.randint(2 ** 63, 2 ** 64 - 1)
    scale = Fraction(2) ** rng.randint(-120, 60)
    x = (m + Fraction(1, 2)) * scale
    if rng.random() < 0.5:
        x += rng.choice([1, -1]) * scale * Fraction(1, 10 ** rng.randint(3, 12))
    y = -(m + rng.choice([0, 1])) * scale
    if rng.random() < 0.3:
        x, y = -x, -y
    return exact_decimal(x, sep), exact_decimal(y, sep)


# ---------------------------------------------------------------------------
# Cases


class Case:
    def __init__(self, index, target, fields, sep, note):
        self.index = index
        self.target = target
        self.fields = fields  # field name -> text, beyond the defaults
        self.sep = sep
        self.note = note
        self.names_as_boxes = False
        self.crlf = False
        self.comments = False
        self.delivery = "file"  # file, dash (stdin via "-"), stdin

    def record(self):
        rec = E.default_record()
        for name, text in self.fields.items():
            rec[E.BOX_OF[name]] = text
        return rec

    def input_file(self):
        eol = "\r\n" if self.crlf else "\n"
        lines = []
        if self.comments:
            lines += ["# case %d: %s" % (self.index, self.note), ""]
        for i, (name, text) in enumerate(self.fields.items()):
            label = E.BOX_OF[name] if (self.names_as_boxes ^ (i % 5 == 4)) else name
            lines.append("%s=%s" % (label, text))
            if self.comments and i % 3 == 1:
                lines.append("#" + name)
        return eol.join(lines) + (eol if lines else "")

    def argv(self, cli, path, as_json):
        if self.target in TOTAL_GROUPS:
            args = [cli, "total", self.target]
        else:
            args = [cli, self.target]
        if self.delivery == "file":
            args.append(path)
        elif self.delivery == "dash":
            args.append("-")
        opts = [["--separator", self.sep]]
        if as_json:
            opts.append(["--json"])
        if self.index % 2:
            opts.reverse()
        for o in opts:
            args += o
        return args


def _value(rng, kind, sep, mode):
    """A text for a field read as `kind`, in the spirit of `mode`."""
    if kind == "I":
        if mode == "typical":
            return typical_int(rng)
        if mode == "big":
            return typical_int(rng, big=True) if rng.random() < 0.6 else odd_int(rng)
        return odd_int(rng) if rng.random() < 0.6 else typical_int(rng)
    if kind == "IR":
        if mode == "typical":
            return typical_int(rng)
        r = rng.random()
        if r < 0.5:
            return odd_int(rng) if mode != "big" else typical_int(rng, big=True)
        if r < 0.8:
            return typical_int(rng)
        return odd_real(rng, sep)
    if mode == "typical":
        return typical_real(rng, sep)
    if mode == "extreme":
        return extreme_real(rng, sep) if rng.random() < 0.5 else odd_real(rng, sep)
    return odd_real(rng, sep) if rng.random() < 0.6 else typical_real(rng, sep)


def _refused(rng, kind, sep):
    if kind == "I":
        return refused_int(rng, sep)
    if kind == "IR":
        # Either refused by both conversions, or only by the integer one.
        if rng.random() < 0.5:
            return refused_real(rng, sep)
        return rng.choice(["1" + sep + "5", "1E3", "3000000000", " 5 ", "-0" + sep, "7 "])
    return refused_real(rng, sep)


def _unread_noise(rng, target, fields):
    """Junk in fields the target does not read must change nothing (the
    hidden ones can hold only their initial texts: a fixed case tries them)."""
    hidden = {E.NAME_OF[b] for b in E.HIDDEN}
    unread = [n for _, n in E.FIELDS if n not in READS[target] and n not in hidden]
    for name in rng.sample(unread, rng.randint(1, 4)):
        fields[name] = rng.choice(["junk", "", "1,5", "$", " ", "-0", "1E5000"])


def random_case(index, seed):
    rng = random.Random("%s:%d" % (seed, index))
    target = rng.choice(TARGETS)
    sep = rng.choice(SEPARATORS)
    reads = READS[target]
    mode = rng.choice(["typical", "typical", "mixed", "mixed", "refused", "several",
                       "boundary", "boundary", "extreme", "big", "blank", "cancel"])
    fields = {}
    for name, kind in reads.items():
        if rng.random() < 0.85:
            fields[name] = _value(rng, kind, sep, mode if mode in ("typical", "mixed",
                                                                     "extreme", "big")
                                  else "typical")
    names = list(reads)
    if mode == "refused":
        name = rng.choice(names)
        fields[name] = _refused(rng, reads[name], sep)
    elif mode == "several":
        for name in rng.sample(names, min(len(names), rng.randint(2, 4))):
            fields[name] = _refused(rng, reads[name], sep)
    elif mode == "boundary":
        if target == "air":
            field, coef = rng.choice(SINGLE_INPUT_ROWS)
            t = boundary_target(rng)
            fields[field] = decimal_text(t / E.K[coef].q, rng.randint(20, 26), sep, rng)
        elif target == "storm":
            rain = rng.randint(1, 500)
            coef = rng.choice(["kPavedArea_OilProducts", "kPavedArea_Bod",
                               "kPavedArea_SuspendedSolids"])
            t = boundary_target(rng)
            area = t * 10000 / (rain * Fraction(33, 10) * E.K[coef].q)
            fields["QuarterPrecipitation"] = str(rain)
            fields["PavedArea"] = decimal_text(area, rng.randint(20, 26), sep, rng)
        elif target == "waste":
            t = boundary_target(rng)
            fields.update(CarMileage=decimal_text(
                t * 10000 / E.K["kCarMileage_LeadBatteries"].q, 22, sep, rng),
                PetrolTruckMileage="0", DieselTruckMileage="0", BusMileage="0")
        elif target in ("mileage", "area"):
            for name in rng.sample(names, rng.randint(1, 3)):
                fields[name] = total_boundary_text(rng, sep)
        else:
            for name in names:
                fields[name] = typical_int(rng, big=True)
    elif mode == "cancel" and target in ("air", "mileage", "area"):
        pair = {"air": ["FuelOil", "StoveFuel"], "mileage": names,
                "area": ["PavedArea", "FoodStoreArea", "GoodsStoreArea",
                         "WarehouseArea"]}[target]
        first, second = rng.sample(pair, 2)
        fields[first], fields[second] = cancel_pair(rng, sep)
        for name in pair:
            if name not in (first, second):
                fields[name] = "0"
    elif mode == "blank" and target in TOTAL_GROUPS:
        for name in rng.sample(names, rng.randint(1, len(names))):
            fields[name] = rng.choice(["", "", " ", "  "]) if rng.random() < 0.8 \
                else _value(rng, reads[name], sep, "mixed")
    if rng.random() < 0.3:
        _unread_noise(rng, target, fields)
    items = list(fields.items())
    rng.shuffle(items)
    case = Case(index, target, dict(items), sep, mode)
    case.names_as_boxes = rng.random() < 0.5
    case.crlf = rng.random() < 0.2
    case.comments = rng.random() < 0.3
    case.delivery = rng.choice(["file", "file", "dash", "stdin"])
    return case


def fixed_cases(seed):
    """Cases every run has: each input refused in turn, several at once,
    the known examples and limits."""
    rng = random.Random("%s:fixed" % seed)
    entries = []
    for target in ["air", "terrain", "storm", "waste", "combined", "vehicles", "mileage",
                   "area"]:
        reads = READS[target]
        entries.append((target, {}, "defaults"))
        for name, kind in reads.items():
            kinds = ["I", "R"] if kind == "IR" else [kind]
            for k in kinds:
                sep = rng.choice(SEPARATORS)
                fields = {n: _value(rng, reads[n], sep, "typical") for n in reads}
                fields[name] = refused_int(rng, sep) if k == "I" else refused_real(rng, sep)
                if kind == "IR" and k == "I":
                    fields[name] = "1" + sep + "5"
                entries.append((target, fields, "refused " + name, sep))
        # Everything refused: the first in read order is quoted.
        entries.append((target, {n: "bad" + n for n in reads}, "all refused"))
    examples = [
        ("terrain", dict(WorkedDays="250", Headcount="12")),
        ("terrain", dict(WorkedDays="2147483647", Headcount="-2147483648")),
        ("storm", dict(PavedArea="10000", QuarterPrecipitation="100")),
        ("storm", dict(PavedArea="5E315", QuarterPrecipitation="100")),
        ("storm", dict(PavedArea="1E4932", QuarterPrecipitation="2147483647")),
        ("storm", dict(PavedArea="-0", QuarterPrecipitation="7")),
        ("waste", dict(PetrolTruckMileage="10000", DieselTruckMileage="20000",
                       CarMileage="50000", BusMileage="30000", WorkedDays="131",
                       Headcount="10", WarehouseArea="100", FoodStoreArea="50",
                       GoodsStoreArea="40", FluorescentLamps="40")),
        ("waste", dict(PetrolTruckMileage="2147483647", DieselTruckMileage="2147483647",
                       WorkedDays="2147483647", FoodStoreArea="2147483647")),
        ("waste", dict(CarMileage="1E4000")),
        ("waste", dict(PetrolTruckMileage="1E4932", DieselTruckMileage="1E4932")),
        ("air", dict(zip(["WorkedDays", "Cars", "DieselTrucks", "PetrolTrucks", "Buses",
                          "Tractors", "Combines", "OtherMachines", "NaturalGas", "FuelOil",
                          "StoveFuel", "Coal", "Firewood", "DieselFuel",
                          "ElectrodesAno3Ano6", "ElectrodesAno4", "CalciumCarbide",
                          "Propane", "Enamel", "OilPaint", "Solvent", "NitroPaint",
                          "Concrete", "SandGravel", "Sand", "WoodMachines",
                          "WoodMachineHours", "MetalMachines", "MetalMachineHours"],
                         ["250", "4", "2", "3", "1", "5", "2", "1", "12,5", "3", "1,5", "20",
                          "4", "10", "0,2", "0,1", "0,05", "30", "40", "25", "15", "0,3",
                          "100", "50", "20", "3", "1200", "2", "800"]))),
        ("air", dict(FuelOil="1", StoveFuel="-1", ElectrodesAno3Ano6="-0")),
        ("air", dict(MetalMachines="1E4000", MetalMachineHours="1E4000")),
        ("air", dict(Enamel="1E312")),
        ("air", dict(Coal="1E4000", Firewood="w")),
        ("air", dict(WorkedDays="2147483647", Cars="2147483647", Buses="-2147483648",
                     Tractors="$7FFFFFFF", OtherMachines="X80000000")),
        ("combined", dict(WorkedDays="365", Cars="1", DieselTrucks="1", PetrolTrucks="1",
                          Buses="1", Headcount="10", FoodStoreArea="50",
                          GoodsStoreArea="40")),
        ("combined", {n: "2147483647" for n in READS["combined"]}),
        ("air", dict(Coal="1E500")),
        ("air", dict(Enamel="-1E400", NitroPaint="1E-4940", Solvent="-1E-4940")),
        ("terrain", dict(WorkedDays="$FFFFFFFF", Headcount="0x10")),
        ("terrain", dict(WorkedDays="  007", Headcount="-0")),
        ("storm", dict(PavedArea="1E-4999", QuarterPrecipitation="-1")),
        ("storm", dict(PavedArea=" ,5 ", QuarterPrecipitation="+3")),
        ("waste", dict(CarMileage="10000,5", WorkedDays="250", FluorescentLamps="40")),
        ("waste", dict(BusMileage="1,5")),
        ("waste", dict(WarehouseArea="1,5", WorkedDays="131", Headcount="10")),
        ("vehicles", {E.NAME_OF["Edit%d" % i]: str(i - 40) for i in range(41, 48)}),
        ("vehicles", {E.NAME_OF["Edit%d" % i]: "2147483647" for i in range(41, 48)}),
        ("vehicles", {E.NAME_OF["Edit%d" % i]: "-2147483648" for i in range(41, 48)}),
        ("vehicles", dict(PetrolTrucks="", Buses="", Cars="1,5")),
        ("mileage", dict(CarMileage="1500", BusMileage="", TractorMileage="")),
        ("mileage", dict(PetrolTruckMileage="1E4932", DieselTruckMileage="1E4932",
                         BusMileage="x")),
        ("mileage", dict(PetrolTruckMileage="0,1", DieselTruckMileage="0,2")),
        ("area", dict(PavedArea="100", QuarterPrecipitation="50", FluorescentLamps="10")),
        ("area", dict(PavedArea="", WarehouseArea="", FluorescentLamps="lamps")),
        ("area", dict(PavedArea="1E4932", FoodStoreArea="1E4932", QuarterPrecipitation="q")),
        # A hidden box changed, and a file naming no field: refused.
        ("area", dict(PavedArea="1", UnpavedArea="5")),
        ("air", dict(ParkingTurnover="0 ")),
        ("terrain", {}),
        # Empty members refilled on reading: the sheets compute with "0".
        ("air", dict(PetrolTrucks="", Cars="", WorkedDays="250")),
        ("waste", dict(CarMileage="", BusMileage="", WorkedDays="250", Headcount="3")),
        ("area", dict(QuarterPrecipitation="1E4932", FluorescentLamps="1E4932")),
    ]
    for target, fields in examples:
        entries.append((target, fields, "example"))
    cases = []
    for i, entry in enumerate(entries):
        target, fields, note = entry[:3]
        if len(entry) > 3:
            sep = entry[3]
        elif any("," in t for t in fields.values()):
            sep = ","
        else:
            sep = SEPARATORS[i % 3]
        c = Case(-1 - i, target, dict(fields), sep, note)
        c.names_as_boxes = i % 2 == 0
        c.crlf = i % 7 == 3
        c.comments = i % 5 == 1
        c.delivery = ["file", "dash", "stdin"][i % 3]
        cases.append(c)
    return cases


# Inputs the tool must refuse as bad usage or input (exit status 2).
USAGE_CASES = [
    (["nosuchsheet"], "WorkedDays=1\n"),
    (["total", "nosuchgroup"], ""),
    (["terrain"], "NoSuchField=1\n"),
    (["terrain"], "WorkedDays\n"),
    (["air", "/nonexistent/input.txt"], ""),
]

# ---------------------------------------------------------------------------
# Comparison


def _significand_digits(literal):
    d = Decimal(literal)
    if d == 0:
        return 1
    return len(d.normalize().as_tuple().digits)


def _same_double(expected, literal, strict):
    """Problem text, or None when the literal reads back as expected (and,
    when strict, has no more significant digits than the shortest text)."""
    try:
        got = float(literal)
    except (TypeError, ValueError):
        return "not a number: %r" % (literal,)
    if repr(got) != repr(expected):
        return "value %r, expected %r" % (literal, repr(expected))
    if strict and _significand_digits(literal) != _significand_digits(repr(expected)):
        return "value %r is not the shortest text of %r" % (literal, repr(expected))
    return None


def compare_json(expected, got_text, strict=False):
    try:
        got = json.loads(got_text, parse_float=str, parse_int=str,
                         object_pairs_hook=lambda pairs: pairs)
    except ValueError as e:
        return ["stdout is not one JSON object: %s" % e]

    def as_dict(pairs):
        return dict(pairs) if isinstance(pairs, list) else None

    problems = []
    top = as_dict(got)
    if top is None:
        return ["stdout is not a JSON object"]
    if [k for k, _ in got] != list(expected):
        problems.append("keys %s, expected %s" % ([k for k, _ in got], list(expected)))
    for key in ("sheet", "group", "separator"):
        if key in expected and top.get(key) != expected[key]:
            problems.append("%s %r, expected %r" % (key, top.get(key), expected[key]))
    err = top.get("error")
    err = as_dict(err) if err is not None else None
    if err != expected["error"]:
        problems.append("error %r, expected %r" % (err, expected["error"]))
    if "fields" in expected:
        fields = top.get("fields")
        if not isinstance(fields, list) or fields != list(expected["fields"].items()):
            problems.append("fields %r, expected %r" % (
                fields if not isinstance(fields, list) else dict(fields), expected["fields"]))
        return problems
    results = top.get("results")
    if not isinstance(results, list):
        return problems + ["results missing"]
    if len(results) != len(expected["results"]):
        problems.append("%d results, expected %d" % (len(results), len(expected["results"])))
    for exp, pairs in zip(expected["results"], results):
        r = as_dict(pairs) or {}
        if [k for k, _ in pairs] != ["box", "code", "name", "text", "value"]:
            problems.append("%s: keys %s" % (exp["box"], [k for k, _ in pairs]))
        for key in ("box", "code", "name", "text"):
            if r.get(key) != exp[key]:
                problems.append("%s: %s %r, expected %r" % (exp["box"], key, r.get(key),
                                                            exp[key]))
        p = _same_double(exp["value"], r.get("value"), strict)
        if p:
            problems.append("%s: %s" % (exp["box"], p))
    return problems


def run_cli(argv, stdin_text):
    try:
        p = subprocess.run(argv, input=stdin_text.encode("utf-8"), capture_output=True,
                           timeout=60)
    except subprocess.TimeoutExpired:
        return None, "", "timeout"
    except OSError as e:  # e.g. the binary is being rebuilt
        return None, "", "cannot run %s: %s" % (argv[0], e)
    return p.returncode, p.stdout.decode("utf-8", "replace"), p.stderr.decode("utf-8", "replace")


def check_case(cli, case, tmpdir, strict=False):
    rec = E.read_period(case.record(), bool(case.fields))
    if rec is None:  # refused as no period: nothing printed
        expected, status = None, 2
    elif case.target in TOTAL_GROUPS:
        expected, status = E.run_total(case.target, rec, case.sep)
    else:
        expected, status = E.run_sheet(case.target, rec, case.sep)
    expected_text = E.text_output(expected) if expected else ""
    content = case.input_file()
    path = os.path.join(tmpdir, "case%d.txt" % case.index)
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write(content)
    stdin_text = "" if case.delivery == "file" else content
    report = []
    outputs = {}
    for as_json in (False, True):
        argv = case.argv(cli, path, as_json)
        rc, out, err = run_cli(argv, stdin_text)
        outputs[as_json] = (argv, rc, out, err)
        mode = "json" if as_json else "text"
        if rc != status:
            report.append("%s: exit status %s, expected %d" % (mode, rc, status))
        if as_json and expected is None:
            if out:
                report.append("json: printed %r for a refused file" % out[:200])
        elif as_json:
            report += ["json: " + p for p in compare_json(expected, out, strict)]
        elif out != expected_text:
            exp_lines, got_lines = expected_text.splitlines(), out.splitlines()
            for i in range(max(len(exp_lines), len(got_lines))):
                e = exp_lines[i] if i < len(exp_lines) else "<none>"
                g = got_lines[i] if i < len(got_lines) else "<none>"
                if e != g:
                    report.append("text line %d: got %r, expected %r" % (i + 1, g, e))
    os.unlink(path)
    if not report:
        return None
    lines = ["=" * 72, "MISMATCH case %d (%s, %s, separator %r, %s)" % (
        case.index, case.target, case.note, case.sep, case.delivery)]
    lines += ["  " + r for r in report]
    lines.append("--- input file (repr per line) ---")
    lines += [repr(l) for l in content.split("\n")]
    for as_json in (False, True):
        argv, rc, out, err = outputs[as_json]
        lines.append("--- %s: exit %s ---" % (" ".join(repr(a) if " " in a or not a else a
                                                      for a in argv[1:]), rc))
        lines.append("got stdout:")
        lines.append(out.rstrip("\n"))
        if err:
            lines.append("got stderr: " + err.rstrip("\n"))
        lines.append("expected stdout:")
        lines.append(json.dumps(expected, ensure_ascii=False) if as_json
                     else expected_text.rstrip("\n"))
    return "\n".join(lines)


def check_usage(cli, args, content, tmpdir):
    rc, out, err = run_cli([cli] + args, content)
    if rc != 2:
        return "=" * 72 + "\nMISMATCH usage %r with input %r: exit %s, expected 2\n%s%s" % (
            args, content, rc, out, err)
    return None


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--cli", required=True, help="path of ecocalc-cli")
    ap.add_argument("--cases", type=int, default=3500,
                    help="random cases besides the fixed ones (default 3500)")
    ap.add_argument("--seed", default="1")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    ap.add_argument("--strict-values", action="store_true",
                    help="also require each JSON value literal to have no more "
                         "significant digits than the shortest round-trip text")
    ap.add_argument("--only", type=int, nargs="*",
                    help="run only these case indices (negative: fixed cases)")
    args = ap.parse_args()
    cli = os.path.abspath(args.cli) if os.sep in args.cli else args.cli

    cases = fixed_cases(args.seed) + [random_case(i, args.seed) for i in range(args.cases)]
    usage = USAGE_CASES
    if args.only is not None:
        cases = [c for c in cases if c.index in set(args.only)]
        usage = []
    passed = failed = 0
    with tempfile.TemporaryDirectory(prefix="ecoref-") as tmpdir, \
            concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        futures = [pool.submit(check_case, cli, c, tmpdir, args.strict_values) for c in cases]
        futures += [pool.submit(check_usage, cli, a, t, tmpdir) for a, t in usage]
        for fut in futures:
            try:
                problem = fut.result()
            except Exception as e:  # a harness fault must not pass silently
                problem = "=" * 72 + "\nERROR in harness: %r" % (e,)
            if problem:
                failed += 1
                print(problem, flush=True)
            else:
                passed += 1
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
