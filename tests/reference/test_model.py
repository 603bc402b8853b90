#!/usr/bin/env python3
"""Self-test of the reference model against known results.

Run: python3 -m unittest test_model   (from this directory)
"""

import os
import re
import sys
import unittest
from fractions import Fraction

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import ecoref as E  # noqa: E402

ZERO_TEXT = "0,0000000000"


def record(**fields):
    rec = E.default_record()
    for name, text in fields.items():
        rec[E.BOX_OF.get(name, name)] = str(text)
    return rec


def values(obj):
    return [r["value"] for r in obj["results"]]


def texts(obj):
    return [r["text"] for r in obj["results"]]


def boxes(obj):
    return [r["box"] for r in obj["results"]]


def ten_digits(x):
    return float("%.10g" % x)


class Rounding(unittest.TestCase):
    def test_round_ext_and_dbl(self):
        two = Fraction(2)
        cases = [
            # (exact, rounder, expected)
            (Fraction(1, 10), E.round_dbl, Fraction(0.1)),
            (1 + two ** -53, E.round_dbl, Fraction(1)),                 # tie, even stays
            (1 + 3 * two ** -53, E.round_dbl, 1 + two ** -51),          # tie, rounds up to even
            (1 + two ** -64, E.round_ext, Fraction(1)),
            (1 + 3 * two ** -64, E.round_ext, 1 + two ** -62),
            (1 + two ** -53, E.round_ext, 1 + two ** -53),              # exact in extended
            (two ** -1075, E.round_dbl, Fraction(0)),                   # half the least subnormal
            (3 * two ** -1076, E.round_dbl, two ** -1074),
            (two ** -16446, E.round_ext, Fraction(0)),
            (two ** -16445 * Fraction(3, 4), E.round_ext, two ** -16445),
            (-(two ** -16445) * 5, E.round_ext, -(two ** -16445) * 5),
            ((2 - two ** -63) * two ** 16383, E.round_ext, (2 - two ** -63) * two ** 16383),
        ]
        for i, (exact, rounder, expected) in enumerate(cases):
            with self.subTest(case=i, rounder=rounder.__name__):
                self.assertEqual(rounder(exact), expected)

    def test_overflow(self):
        two = Fraction(2)
        for exact, rounder in [
            (two ** 16384, E.round_ext),
            ((2 - two ** -64) * two ** 16383, E.round_ext),   # rounds up to 2**16384
            (two ** 1024, E.round_dbl),
            ((2 - two ** -53) * two ** 1023, E.round_dbl),
            (-(two ** 1024), E.round_dbl),
        ]:
            with self.subTest(rounder=rounder.__name__):
                with self.assertRaises(E.OverflowFault):
                    rounder(exact)
        self.assertEqual(E.round_dbl((2 - two ** -52) * two ** 1023 + two ** 969),
                         (2 - two ** -52) * two ** 1023)  # below the halfway point

    def test_signed_zero(self):
        neg = E.parse_real("-0", ",")
        pos = E.Num.of_int(0)
        self.assertTrue(E.mul(neg, E.K["kCars_301"]).neg)
        self.assertTrue(E.add(neg, neg).neg)
        self.assertFalse(E.add(neg, pos).neg)
        self.assertFalse(E.add(E.parse_real("-1", ","), E.parse_real("1", ",")).neg)
        self.assertTrue(E.to_double(E.parse_real("-1E-4940", ",")).neg)
        self.assertEqual(str(E.to_double(neg).to_float()), "-0.0")
        # A negative integer carries its sign into a product with +0.
        self.assertTrue(E.mul(E.I(-5), pos).neg)
        self.assertFalse(E.I(0).neg)
        obj, _ = E.run_sheet("storm", record(PavedArea="1E-4951", QuarterPrecipitation="-5"))
        self.assertEqual([str(v) for v in values(obj)], ["-0.0"] * 3)
        obj, _ = E.run_sheet("storm", record(PavedArea="-0", QuarterPrecipitation="0"))
        self.assertEqual([str(v) for v in values(obj)], ["-0.0"] * 3)


# ---------------------------------------------------------------------------
# The conversions' known answers, shared with the C++ suites; the file's
# header describes its format.

CASES_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "conversions.tsv")
_HEX = re.compile(r"(-?)0[xX]([0-9a-fA-F]+)(?:\.([0-9a-fA-F]*))?[pP]([+-]?\d+)")


def _unquote(field, line):
    if len(field) < 2 or field[:1] != b'"' or field[-1:] != b'"':
        raise ValueError("line %d: expected a quoted text: %r" % (line, field))
    out, i, body = bytearray(), 0, field[1:-1]
    simple = {ord('"'): b'"', ord("\\"): b"\\", ord("t"): b"\t", ord("n"): b"\n", ord("r"): b"\r"}
    while i < len(body):
        c = body[i]
        if c == ord('"'):
            raise ValueError("line %d: unescaped quote in %r" % (line, field))
        if c != ord("\\"):
            out.append(c)
            i += 1
            continue
        esc = body[i + 1:i + 2]
        if esc and esc[0] in simple:
            out += simple[esc[0]]
            i += 2
        elif esc == b"x" and re.fullmatch(rb"[0-9a-fA-F]{2}", body[i + 2:i + 4]):
            out.append(int(body[i + 2:i + 4], 16))
            i += 4
        else:
            raise ValueError("line %d: bad escape in %r" % (line, field))
    return out.decode("utf-8", "surrogateescape")


def _number(field, rounder):
    """The Num a number field stands for: hexadecimal exactly, a decimal
    rounded by `rounder`, or with a trailing d by round_dbl."""
    m = _HEX.fullmatch(field)
    if m:
        sign, whole, frac, exp = m.groups()
        frac = frac or ""
        q = Fraction(int(whole + frac, 16), 16 ** len(frac)) * Fraction(2) ** int(exp)
        return E.Num(-q if sign else q, bool(sign))
    if field.endswith("d"):
        field, rounder = field[:-1], E.round_dbl
    return E.Num(rounder(Fraction(field)), field.startswith("-"))


def load_cases():
    cases, names = [], set()
    with open(CASES_FILE, "rb") as f:
        for line, raw in enumerate(f.read().split(b"\n"), 1):
            if not raw or raw.startswith(b"#"):
                continue
            fields = raw.split(b"\t")
            if len(fields) != 5:
                raise ValueError("line %d: expected 5 fields, found %d" % (line, len(fields)))
            conv, name, sep = (x.decode("utf-8") for x in fields[:3])
            if (conv, name) in names:
                raise ValueError("line %d: name used twice: %s" % (line, name))
            names.add((conv, name))
            inp, exp = fields[3], fields[4]
            case = {"conversion": conv, "name": name, "sep": sep, "line": line}
            if conv in ("ParseInteger", "ParseReal"):
                case["text"] = _unquote(inp, line)
                if exp.startswith(b'"'):
                    case["message"] = _unquote(exp, line)
                elif conv == "ParseInteger":
                    case["value"] = int(exp)
                else:
                    case["value"] = _number(exp.decode(), E.round_ext)
            elif conv == "FormatResult":
                case["value"] = _number(inp.decode(), E.round_dbl)
                case["expected"] = _unquote(exp, line)
            elif conv == "FormatReal":
                case["value"] = _number(inp.decode(), E.round_ext)
                case["expected"] = _unquote(exp, line)
            elif conv == "FormatInteger":
                case["value"] = int(inp)
                case["expected"] = _unquote(exp, line)
            else:
                raise ValueError("line %d: unknown conversion %s" % (line, conv))
            cases.append(case)
    return cases


CASES = load_cases()


class KnownAnswers(unittest.TestCase):
    def check(self, conversion, check_one):
        for c in CASES:
            if c["conversion"] == conversion:
                with self.subTest(c["name"], line=c["line"]):
                    check_one(c)

    def check_parse(self, c, parse):
        if "message" in c:
            with self.assertRaises(E.ConvertError) as cm:
                parse(c)
            self.assertEqual(cm.exception.message, c["message"])
            self.assertEqual(cm.exception.displayed(), c["message"] + ".")
        else:
            got = parse(c)
            if isinstance(got, E.Num):
                self.assertEqual((got.q, got.neg), (c["value"].q, c["value"].neg))
            else:
                self.assertEqual(got, c["value"])

    def test_parse_integer(self):
        self.check("ParseInteger", lambda c: self.check_parse(c, lambda c: E.parse_integer(c["text"])))

    def test_parse_real(self):
        self.check("ParseReal", lambda c: self.check_parse(c, lambda c: E.parse_real(c["text"], c["sep"])))

    def test_format_result(self):
        self.check("FormatResult",
                   lambda c: self.assertEqual(E.format_result(c["value"], c["sep"]), c["expected"]))

    def test_format_real(self):
        self.check("FormatReal", lambda c: self.assertEqual(E.format_real(c["value"], c["sep"]), c["expected"]))

    def test_format_integer(self):
        self.check("FormatInteger", lambda c: self.assertEqual(E.format_integer(c["value"]), c["expected"]))


class Conversions(unittest.TestCase):
    def test_extended_not_double(self):
        # 0.1 is read to the nearest extended value, not through a double.
        self.assertNotEqual(E.parse_real("0,1", ",").q, Fraction(0.1))

    def test_eighteen_digit_carry(self):
        # 1 - 2**-64 rounds up at 18 digits and gains a digit.
        v = E.Num(1 - Fraction(2) ** -64)
        self.assertEqual(E.expand(v, 15, None), (False, "1", 1))


class Coefficients(unittest.TestCase):
    # Rates per day and the yearly figures they come from (tonnes per
    # vehicle, person or m² and year), spread over 365 or 131 days.
    YEARLY = [
        ("kCars_301", "6.5e-05"), ("kCars_328", "8.1e-05"), ("kCars_330", "2.46e-05"),
        ("kCars_337", "0.00578"), ("kCars_703", "3.04e-08"), ("kCars_2704", "0.000665"),
        ("kDieselTrucks_301", "0.000434"), ("kDieselTrucks_328", "2.2e-05"),
        ("kDieselTrucks_330", "0.0001112"), ("kDieselTrucks_337", "0.001467"),
        ("kDieselTrucks_703", "6.5e-09"), ("kDieselTrucks_2704", "0.0002"),
        ("kPetrolTrucks_301", "0.00035"), ("kPetrolTrucks_328", "0.000137"),
        ("kPetrolTrucks_330", "9e-05"), ("kPetrolTrucks_337", "0.02278"),
        ("kPetrolTrucks_703", "9e-09"), ("kPetrolTrucks_2704", "0.003851"),
        ("kBuses_301", "0.00067"), ("kBuses_328", "0.000144"), ("kBuses_330", "8.3e-05"),
        ("kBuses_337", "0.02129"), ("kBuses_703", "8.2e-09"),
    ]
    WASTE = [("kHeadcount_OfficeRubbish", "0.02"), ("kWarehouseArea_OfficeRubbish", "0.0175"),
             ("kFoodStoreArea_FoodTradeRubbish", "0.06"), ("kGoodsStoreArea_GoodsTradeRubbish", "0.015")]
    COMBINED = [("kHeadcount_OfficeRubbish", "0.04"), ("kFoodStoreArea_FoodTradeRubbish", "0.12"),
                ("kGoodsStoreArea_GoodsTradeRubbish", "0.03")]

    def test_rates_are_the_nearest_doubles_to_the_figures(self):
        # float() of a Fraction is correctly rounded: the double nearest the
        # exact quotient, whatever a double division would give.
        for table, coefficients, days in [(self.YEARLY, E.K, 365), (self.WASTE, E.K, 131),
                                          (self.COMBINED, E.K_COMBINED, 365)]:
            for name, figure in table:
                with self.subTest(name, days=days):
                    self.assertEqual(coefficients[name].to_float(), float(Fraction(figure) / days))
        # The one rate a double division would get wrong by a unit in the last place.
        self.assertNotEqual(E.K["kDieselTrucks_301"].to_float(), 0.000434 / 365)

    def test_storm_factor_is_extended(self):
        self.assertEqual(E.STORM_FACTOR.q, E.round_ext(Fraction(33, 10)))
        self.assertNotEqual(E.STORM_FACTOR.q, Fraction(3.3))


class Terrain(unittest.TestCase):
    def test_examples(self):
        cases = [
            (record(), [0.0] * 6),
            (record(WorkedDays=250, Headcount=12),
             [0.00792, 0.00246, 0.00315, 0.00891, 0.07425, 0.06435]),
            (record(WorkedDays=1, Headcount=1),
             [2.64e-06, 8.2e-07, 1.05e-06, 2.97e-06, 2.475e-05, 2.145e-05]),
            (record(WorkedDays=-250, Headcount=12),
             [-0.00792, -0.00246, -0.00315, -0.00891, -0.07425, -0.06435]),
        ]
        for rec, expected in cases:
            obj, status = E.run_sheet("terrain", rec)
            self.assertEqual(status, 0)
            self.assertEqual(boxes(obj), ["Edit%d" % i for i in range(7, 13)])
            self.assertEqual([ten_digits(v) for v in values(obj)], expected)
        obj, _ = E.run_sheet("terrain", record(WorkedDays=250, Headcount=12))
        self.assertEqual(texts(obj)[0], "0,0079200000")
        self.assertEqual(texts(E.run_sheet("terrain", record())[0]), [ZERO_TEXT] * 6)

    def test_failures(self):
        for rec, quoted in [(record(Headcount=""), ""), (record(WorkedDays="1,5"), "1,5"),
                            (record(WorkedDays="a", Headcount="b"), "a")]:
            obj, status = E.run_sheet("terrain", rec)
            self.assertEqual((status, obj["results"]), (1, []))
            self.assertEqual(obj["error"], {
                "type": "EConvertError",
                "message": "'%s' is not a valid integer value." % quoted})

    def test_product_beyond_32_bits(self):
        obj, _ = E.run_sheet("terrain", record(WorkedDays=2147483647, Headcount=2147483647))
        exact = Fraction(2147483647 ** 2) * Fraction(E.K["kHeadcount_Ammonium"].q)
        self.assertEqual(obj["results"][0]["value"], float(E.round_ext(exact)))


class Storm(unittest.TestCase):
    def test_examples(self):
        obj, _ = E.run_sheet("storm", record(PavedArea=10000, QuarterPrecipitation=100))
        self.assertEqual([ten_digits(v) for v in values(obj)], [1.815e-05, 0.0002343, 0.00066])
        obj, _ = E.run_sheet("storm", record(PavedArea=1, QuarterPrecipitation=1))
        self.assertEqual(texts(obj)[0], ZERO_TEXT)
        obj, _ = E.run_sheet("storm", record(PavedArea="2,5", QuarterPrecipitation=10))
        self.assertEqual(ten_digits(values(obj)[2]), 2.5e-4 * 33 * 2e-06)

    def test_failures(self):
        cases = [
            (record(QuarterPrecipitation="1,5"), "'1,5' is not a valid integer value."),
            (record(PavedArea="x"), "'x' is not a valid floating point value."),
            (record(PavedArea="x", QuarterPrecipitation="y"), "'y' is not a valid integer value."),
        ]
        for rec, msg in cases:
            obj, status = E.run_sheet("storm", rec)
            self.assertEqual((status, obj["results"], obj["error"]["message"]), (1, [], msg))

    def test_overflow_by_row(self):
        # The coefficients grow from row to row, so a large area can stop any row.
        # With 100 mm the term is area * 0.033: row 3 overflows above ~2.7e315,
        # row 2 above ~7.7e315, row 1 above ~9.9e316.
        for area, rain, written in [("1E300", 100, 3), ("5E315", 100, 2), ("1E316", 100, 1),
                                    ("1E317", 100, 0), ("1E4932", 100, 0),
                                    ("-1E317", 100, 0), ("1E317", -100, 0),
                                    ("1E4932", 2147483647, 0)]:
            obj, status = E.run_sheet("storm", record(PavedArea=area,
                                                      QuarterPrecipitation=rain))
            self.assertEqual(len(obj["results"]), written, area)
            if written < 3:
                self.assertEqual(obj["error"], {"type": "EOverflow",
                                                "message": "Floating point overflow."})


class Waste(unittest.TestCase):
    MILEAGES = dict(PetrolTruckMileage=10000, DieselTruckMileage=20000, CarMileage=50000,
                    BusMileage=30000)

    def test_examples(self):
        obj, _ = E.run_sheet("waste", record(WorkedDays=250, FluorescentLamps=40))
        self.assertEqual(ten_digits(values(obj)[0]), 0.00106)
        obj, _ = E.run_sheet("waste", record(**self.MILEAGES))
        got = [ten_digits(values(obj)[i]) for i in (1, 2, 3, 4, 5, 7, 8)]
        self.assertEqual(got, [0.02117, 0.01392, 0.09374, 0.02079, 0.1277, 0.0047, 0.1792])
        obj, _ = E.run_sheet("waste", record(WorkedDays=131, Headcount=10, WarehouseArea=100,
                                             FoodStoreArea=50, GoodsStoreArea=40))
        self.assertEqual([ten_digits(values(obj)[i]) for i in (6, 9, 10)], [1.95, 3.0, 0.6])
        self.assertEqual(texts(E.run_sheet("waste", record())[0]), [ZERO_TEXT] * 11)

    def test_partial_writes(self):
        cases = [
            # (fields, rows written, quoted text, integer message?)
            (dict(WorkedDays="a"), 0, "a", True),
            (dict(FluorescentLamps="1,5"), 0, "1,5", True),
            (dict(CarMileage="x", BusMileage="y"), 1, "x", False),
            (dict(PetrolTruckMileage="1.5", DieselTruckMileage="q"), 1, "1.5", False),
            (dict(BusMileage="1,5"), 1, "1,5", True),
            (dict(CarMileage="1,5"), 2, "1,5", True),
            (dict(CarMileage="1E3", PetrolTruckMileage="2,5"), 2, "2,5", True),
            (dict(DieselTruckMileage="3000000000"), 2, "3000000000", True),
            (dict(Headcount="h", WarehouseArea="w"), 6, "h", True),
            (dict(WarehouseArea="1,5"), 6, "1,5", True),
            (dict(FoodStoreArea=""), 9, "", True),
            (dict(GoodsStoreArea="1 "), 10, "1 ", True),
        ]
        for fields, written, quoted, as_int in cases:
            with self.subTest(fields=fields):
                obj, status = E.run_sheet("waste", record(**fields))
                self.assertEqual(status, 1)
                self.assertEqual(boxes(obj), ["Edit%d" % i for i in range(16, 16 + written)])
                kind = "integer" if as_int else "floating point"
                self.assertEqual(obj["error"]["message"],
                                 "'%s' is not a valid %s value." % (quoted, kind))

    def test_fractional_car_mileage_used_in_row_two(self):
        obj, _ = E.run_sheet("waste", record(CarMileage="10000,5"))
        self.assertEqual(ten_digits(values(obj)[1]), ten_digits(10000.5 * 0.00094 / 10000))

    def test_lorry_sum_beyond_32_bits(self):
        obj, status = E.run_sheet("waste", record(PetrolTruckMileage=2147483647,
                                                  DieselTruckMileage=2147483647))
        self.assertEqual(status, 0)
        self.assertEqual(values(obj)[2], float(E.round_ext(
            Fraction(2 * 2147483647) * E.K["kTruckMileage_BatteryAcid"].q / 10000)))

    def test_overflow_in_row_two(self):
        for fields in [dict(CarMileage="1E4000"), dict(PetrolTruckMileage="1E4932",
                                                       DieselTruckMileage="1E4932")]:
            obj, status = E.run_sheet("waste", record(**fields))
            self.assertEqual((status, len(obj["results"]), obj["error"]["type"]),
                             (1, 1, "EOverflow"))
        # A later bad bus mileage is reported before the arithmetic of the row.
        obj, _ = E.run_sheet("waste", record(CarMileage="1E4000", BusMileage="b"))
        self.assertEqual(obj["error"]["type"], "EConvertError")


class Air(unittest.TestCase):
    EXAMPLE = dict(
        WorkedDays=250, Cars=4, DieselTrucks=2, PetrolTrucks=3, Buses=1, Tractors=5,
        Combines=2, OtherMachines=1, NaturalGas="12,5", FuelOil=3, StoveFuel="1,5", Coal=20,
        Firewood=4, DieselFuel=10, ElectrodesAno3Ano6="0,2", ElectrodesAno4="0,1",
        CalciumCarbide="0,05", Propane=30, Enamel=40, OilPaint=25, Solvent=15,
        NitroPaint="0,3", Concrete=100, SandGravel=50, Sand=20, WoodMachines=3,
        WoodMachineHours=1200, MetalMachines=2, MetalMachineHours=800)
    EXAMPLE_RESULTS = [
        0.5329057671, 0.004152739726, 0.3416833219, 1.232233973, 0.00015, 0.00066,
        1.639098808e-06, 0.01110479452, 0.00764, 0.0098, 0.00678, 0.000198, 0.000750114,
        0.0002375852, 0.0001500384, 0.0001203844, 0.0001500384, 0.000105018, 0.015,
        1.331e-05, 0.012163102, 0.96556, 0.09535, 0.01601, 5.76, 0.000184]
    VEHICLE_BOXES = [0, 1, 2, 3, 6, 7]  # 301, 328, 330, 337, 703, 2704

    def test_worked_example(self):
        obj, status = E.run_sheet("air", record(**self.EXAMPLE))
        self.assertEqual(status, 0)
        self.assertEqual(boxes(obj), ["Edit%d" % i for i in range(1, 27)])
        self.assertEqual([ten_digits(v) for v in values(obj)], self.EXAMPLE_RESULTS)

    def test_small_examples(self):
        cases = [
            (dict(Cars=1, WorkedDays=365), {0: 6.5e-05, 1: 8.1e-05, 2: 2.46e-05, 3: 0.00578,
                                            6: 3.04e-08, 7: 0.000665}),
            (dict(Buses=10, WorkedDays=100), {0: 0.001835616438, 1: 0.0003945205479,
                                              2: 0.0002273972603, 3: 0.05832876712,
                                              6: 2.246575342e-08, 7: 0.0}),
            (dict(StoveFuel=1), {0: 0.0015, 2: 0.0392, 3: 0.013, 6: 1.02e-08, 11: 4.4e-05,
                                 1: 0.0}),
            (dict(MetalMachines=1, MetalMachineHours=12), {23: 9.6e-05}),
            (dict(WoodMachines=0, WoodMachineHours=1000), {24: 0.0}),
        ]
        for fields, expected in cases:
            with self.subTest(fields=fields):
                got = values(E.run_sheet("air", record(**fields))[0])
                for i, v in expected.items():
                    self.assertEqual(ten_digits(got[i]), v, i)
                self.assertEqual(sum(1 for i, v in enumerate(got)
                                     if v != 0 and i not in expected), 0)

    def test_tractors_like_diesel_trucks(self):
        base = values(E.run_sheet("air", record(DieselTrucks=1, WorkedDays=1))[0])
        self.assertEqual(ten_digits(base[0]), 1.189041096e-06)
        for group in ["Tractors", "Combines", "OtherMachines"]:
            fields = {group: 1, "WorkedDays": 1}
            self.assertEqual(values(E.run_sheet("air", record(**fields))[0]), base)

    def test_first_reads(self):
        cases = [(f, 0) for f in ["WorkedDays", "Cars", "DieselTrucks", "PetrolTrucks",
                                  "Buses", "Tractors", "Combines", "OtherMachines",
                                  "NaturalGas", "FuelOil", "Coal", "Firewood", "StoveFuel",
                                  "DieselFuel", "ElectrodesAno3Ano6", "CalciumCarbide",
                                  "Propane"]]
        cases += [("NitroPaint", 12), ("Solvent", 12), ("Enamel", 13), ("OilPaint", 19),
                  ("Concrete", 21), ("Sand", 21), ("ElectrodesAno4", 21),
                  ("SandGravel", 22), ("MetalMachines", 23), ("MetalMachineHours", 23),
                  ("WoodMachines", 24), ("WoodMachineHours", 24)]
        integer = {"WorkedDays", "Cars", "DieselTrucks", "PetrolTrucks", "Buses",
                   "Tractors", "Combines", "OtherMachines"}
        for field, written in cases:
            with self.subTest(field=field):
                obj, status = E.run_sheet("air", record(**{field: "1,5" if field in integer
                                                          else "bad"}))
                self.assertEqual((status, len(obj["results"])), (1, written))
        # Unread fields do not matter; the first field in read order is quoted.
        self.assertEqual(E.run_sheet("air", record(ElectrodeWire="x", CarMileage="y"))[1], 0)
        obj, _ = E.run_sheet("air", record(Coal="c", Buses="b", Propane="p"))
        self.assertEqual(obj["error"]["message"], "'b' is not a valid integer value.")

    def test_signs_and_zero(self):
        obj, _ = E.run_sheet("air", record(FuelOil=1, StoveFuel=-1, ElectrodesAno3Ano6="-0"))
        self.assertEqual(str(values(obj)[11]), "0.0")     # 1 + (-1) is +0
        self.assertEqual(str(values(obj)[4]), "-0.0")     # -0 * k keeps the sign
        self.assertEqual(texts(obj)[4], ZERO_TEXT)
        obj, _ = E.run_sheet("air", record(Coal=-1000))
        self.assertEqual(texts(obj)[8], "-0,3820000000")

    def test_overflow(self):
        cases = [
            (dict(Coal="1E312"), 0),                        # 301 is beyond the double range
            (dict(Enamel="1E312"), 18),                     # 1042 is fine, 2750 not
            (dict(MetalMachines="1E4000", MetalMachineHours="1E4000"), 23),  # extended range
            (dict(WoodMachines="1E200", WoodMachineHours="1E200"), 24),
        ]
        for fields, written in cases:
            with self.subTest(fields=fields):
                obj, status = E.run_sheet("air", record(**fields))
                self.assertEqual((status, len(obj["results"]), obj["error"]["type"]),
                                 (1, written, "EOverflow"))
        # A refused text read after an overflowing product is still what stops it:
        # the double rounding comes only at the end of the row.
        obj, _ = E.run_sheet("air", record(Coal="1E4000", Firewood="w"))
        self.assertEqual(obj["error"]["message"], "'w' is not a valid floating point value.")


class Combined(unittest.TestCase):
    def test_examples(self):
        obj, status = E.run_sheet("combined", record(WorkedDays=365, Cars=1, DieselTrucks=1,
                                                     PetrolTrucks=1, Buses=1))
        self.assertEqual(status, 0)
        self.assertEqual(boxes(obj), ["Edit%d" % i for i in list(range(1, 13)) + list(range(16, 27))])
        self.assertEqual([ten_digits(v) for v in values(obj)[:6]],
                         [0.001519, 0.000384, 0.0003088, 0.051317, 5.41e-08, 0.004716])
        obj, _ = E.run_sheet("combined", record(WorkedDays=365, Headcount=10,
                                                FoodStoreArea=50, GoodsStoreArea=40))
        self.assertEqual([ten_digits(v) for v in values(obj)[18:]], [0.4, 0.0, 0.0, 6.0, 1.2])

    def test_matches_other_sheets(self):
        fields = dict(WorkedDays=200, Headcount=33, Cars=3, DieselTrucks=7, PetrolTrucks=2,
                      Buses=5, FluorescentLamps=12, PetrolTruckMileage=10000,
                      DieselTruckMileage=20000, CarMileage=50000, BusMileage=30000)
        comb = E.run_sheet("combined", record(**fields))[0]["results"]
        air = E.run_sheet("air", record(**fields))[0]["results"]
        terrain = E.run_sheet("terrain", record(**fields))[0]["results"]
        waste = E.run_sheet("waste", record(**fields))[0]["results"]
        self.assertEqual([r["text"] for r in comb[:6]],
                         [air[i]["text"] for i in Air.VEHICLE_BOXES])
        self.assertEqual(comb[6:12], terrain)
        self.assertEqual([r["text"] for r in comb[12:]][:6], [r["text"] for r in waste][:6])
        tractor = E.run_sheet("combined", record(Tractors=1, **fields))[0]["results"]
        self.assertEqual(tractor, comb)

    def test_failures(self):
        cases = [
            ("WorkedDays", 0), ("Cars", 0), ("DieselTrucks", 0), ("PetrolTrucks", 0),
            ("Buses", 0), ("Headcount", 6), ("FluorescentLamps", 12),
            ("PetrolTruckMileage", 13), ("DieselTruckMileage", 13), ("CarMileage", 13),
            ("BusMileage", 13), ("FoodStoreArea", 21), ("GoodsStoreArea", 22),
        ]
        for field, written in cases:
            with self.subTest(field=field):
                obj, status = E.run_sheet("combined", record(**{field: "1,5"}))
                self.assertEqual((status, len(obj["results"])), (1, written))
        obj, _ = E.run_sheet("combined", record(GoodsStoreArea="g", CarMileage="c",
                                                Headcount="h"))
        self.assertEqual(obj["error"]["message"], "'h' is not a valid integer value.")


class Totals(unittest.TestCase):
    def test_totals(self):
        cases = [
            ("vehicles", dict(("Edit%d" % (40 + i), i) for i in range(1, 8)), "28"),
            ("vehicles", dict(("Edit%d" % i, 2147483647) for i in range(41, 48)), "15032385529"),
            ("vehicles", dict(Edit41="$FFFFFFFF", Edit42=" 3"), "2"),
            ("mileage", dict(Edit51=1500), "1500"),
            ("mileage", dict(Edit48="0,1", Edit49="0,2"), "0,3"),
            ("mileage", dict(Edit48="1E-4940"), "0"),
            ("mileage", dict(Edit48="-1,5", Edit54="  1E20 "), "1E20"),
            ("area", dict(Edit17=100, Edit19=50, Edit24=10), "100"),
            ("area", dict(Edit17="2,5", Edit20=1, Edit21=1, Edit22=1), "5,5"),
        ]
        for group, fields, total in cases:
            with self.subTest(group=group, fields=fields):
                obj, status = E.run_total(group, record(**fields))
                self.assertEqual(status, 0)
                self.assertEqual(next(iter(obj["fields"].values())), total)

    def test_refill_and_failure(self):
        obj, status = E.run_total("area", record(Edit18="", Edit20="", Edit24="", Edit19=" "))
        self.assertEqual(status, 1)
        self.assertEqual(obj["fields"], {"Edit15": "0", "Edit17": "0", "Edit18": "0",
                                         "Edit19": " ", "Edit20": "0", "Edit21": "0",
                                         "Edit22": "0", "Edit23": "0", "Edit24": "0"})
        self.assertEqual(obj["error"]["message"], "' ' is not a valid floating point value.")
        obj, status = E.run_total("vehicles", record(Edit39="77", Edit43="1,5", Edit47=""))
        self.assertEqual((status, obj["fields"]["Edit39"], obj["fields"]["Edit47"]),
                         (1, "0", "0"))
        self.assertEqual(obj["error"]["message"], "'1,5' is not a valid integer value.")
        obj, status = E.run_total("area", record(Edit24="lamps"))
        self.assertEqual((status, obj["fields"]["Edit15"]), (1, "0"))

    def test_overflow(self):
        obj, status = E.run_total("mileage", record(Edit48="1E4932", Edit49="1E4932",
                                                    Edit50="x"))
        self.assertEqual((status, obj["error"]["type"], obj["fields"]["Edit40"]),
                         (1, "EOverflow", "0"))

    def test_text_output(self):
        obj, _ = E.run_total("mileage", record(Edit48=1500))
        self.assertEqual(E.text_output(obj).splitlines()[:2], ["Edit40\t1500", "Edit48\t1500"])
        obj, _ = E.run_sheet("storm", record())
        self.assertEqual(E.text_output(obj).splitlines()[0],
                         "Edit13\t48\tНефть и нефтепродукты в раств.\t" + ZERO_TEXT)


class InputFile(unittest.TestCase):
    def test_parse(self):
        rec = E.parse_input("\ufeff# comment\n\nWorkedDays= 5 \r\nEdit14=a=b\rEdit17=\nInn=7707083893\n")
        # An empty member of a totals group is refilled on reading.
        self.assertEqual((rec["Edit13"], rec["Edit14"], rec["Edit17"], rec["Edit55"]),
                         (" 5 ", "a=b", "0", ""))
        for bad in ["Nope=1", "WorkedDays", "", "# only a comment\n", "Cars=1\nEdit56=2\n"]:
            with self.assertRaises(E.UsageError):
                E.parse_input(bad)


if __name__ == "__main__":
    unittest.main()
