#!/usr/bin/env python3
"""Self-test of the reference model against known results.

Run: python3 -m unittest test_model   (from this directory)
"""

import os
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


class ParseInteger(unittest.TestCase):
    ACCEPTED = [
        ("0", 0), ("007", 7), ("  12", 12), ("+5", 5), ("-0", 0),
        ("2147483647", 2147483647), ("-2147483648", -2147483648),
        ("$1F", 31), ("x1F", 31), ("X1F", 31), ("0x1F", 31), ("0X1f", 31),
        ("$FFFFFFFF", -1), ("$80000000", -2147483648), ("X7FFFFFFF", 2147483647),
        ("$000000001", 1), ("0x10", 16), ("  $10", 16), ("-000002147483648", -2147483648),
    ]
    REFUSED = ["12 ", "- 5", "2147483648", "-2147483649", "$100000000", "-$10", "+0x10",
               "$", "0x", "x", "1,5", "", "   ", "+", "-", "1e3", "\t5", "5\t", "1 000",
               "$G", "0x1G", "00x1", "\u0663", "1_000", "\u00a012"]

    def test_accepted(self):
        for text, value in self.ACCEPTED:
            with self.subTest(text=text):
                self.assertEqual(E.parse_integer(text), value)

    def test_refused(self):
        for text in self.REFUSED:
            with self.subTest(text=text):
                with self.assertRaises(E.ConvertError) as cm:
                    E.parse_integer(text)
                self.assertEqual(cm.exception.displayed(),
                                 "'%s' is not a valid integer value." % text)


class ParseReal(unittest.TestCase):
    ACCEPTED = [
        ("1,5", Fraction(3, 2)), (",5", Fraction(1, 2)), ("5,", Fraction(5)),
        (",", Fraction(0)), ("-,", Fraction(0)), ("  2,5  ", Fraction(5, 2)),
        ("1E3", Fraction(1000)), ("1e3", Fraction(1000)), ("1E+3", Fraction(1000)),
        ("1E", Fraction(1)), ("1E+", Fraction(1)), ("1e-", Fraction(1)),
        ("2,5E-2", None), ("1E500", None), ("1E-4999", Fraction(0)),
        ("1E0000000000003", Fraction(1000)), ("+7", Fraction(7)), (",E3", Fraction(0)),
        ("1E4932", None), ("0,0000000000000000000000000000000000000000000000000000000"
                            "00000000000001E4999", None),
    ]
    REFUSED = ["1.5", "E3", "1 000", "1E4999", "1E5000", "1E-5000", "", "  ", "+", "-",
               "1E5 0", "$10", "0x10", "1,2,3", "\t1", "1\t", "INF", "NAN", "1E+-3",
               "2E4932", "1,19E4932", "\u0663", "1 ", "1E\u00a0"]

    def test_accepted(self):
        for text, value in self.ACCEPTED:
            with self.subTest(text=text):
                got = E.parse_real(text, ",")
                if value is None:
                    mant, _, exp = text.replace(",", ".").partition("E")
                    value = E.round_ext(Fraction(mant) * Fraction(10) ** int(exp))
                self.assertEqual(got.q, value)

    def test_refused(self):
        for text in self.REFUSED:
            if text == "1 ":
                continue  # trailing spaces are skipped
            with self.subTest(text=text):
                with self.assertRaises(E.ConvertError) as cm:
                    E.parse_real(text, ",")
                self.assertEqual(cm.exception.displayed(),
                                 "'%s' is not a valid floating point value." % text)

    def test_trailing_space_and_signs(self):
        self.assertEqual(E.parse_real("1 ", ",").q, 1)
        self.assertTrue(E.parse_real("-,", ",").neg)
        self.assertTrue(E.parse_real("-1E-4999", ",").neg)
        self.assertFalse(E.parse_real("0", ",").neg)

    def test_correct_rounding(self):
        # 0.1 in extended, not via a double; the largest extended value is
        # accepted and a text just beyond its rounding range is refused.
        self.assertEqual(E.parse_real("0,1", ",").q, E.round_ext(Fraction(1, 10)))
        self.assertNotEqual(E.parse_real("0,1", ",").q, Fraction(0.1))
        big = (2 - Fraction(2) ** -63) * Fraction(2) ** 16383
        self.assertEqual(E.parse_real("1,18973149535723176502E4932", ",").q, big)
        with self.assertRaises(E.ConvertError):
            E.parse_real("1,18973149535723176509E4932", ",")
        self.assertEqual(E.parse_real("3,6E-4951", ",").q, Fraction(2) ** -16445)
        self.assertEqual(E.parse_real("1E-4952", ",").q, 0)

    def test_other_separators(self):
        self.assertEqual(E.parse_real("1.5", ".").q, Fraction(3, 2))
        self.assertEqual(E.parse_real("1\u066b5", "\u066b").q, Fraction(3, 2))
        for text, sep in [("1,5", "."), ("1.5", "\u066b")]:
            with self.assertRaises(E.ConvertError):
                E.parse_real(text, sep)


class Formatting(unittest.TestCase):
    RESULT = [
        (0.0, ZERO_TEXT), (-0.0, ZERO_TEXT), (1.0, "1,0000000000"), (0.5, "0,5000000000"),
        (123.456, "123,4560000000"), (1234.56789012345, "1234,5678900000"),
        (0.000123456789012, "0,0001234568"), (0.00005, "0,0000500000"),
        (6e-11, "0,0000000001"), (-6e-11, "-0,0000000001"), (-1e-11, ZERO_TEXT),
        (-2.5, "-2,5000000000"), (9999999999.4, "9999999999,0000000000"),
        (9999999999.5, "1E10"), (12345678901.0, "1,23456789E10"), (1.5e20, "1,5E20"),
        (1.7976931348623157e308, "1,797693135E308"), (4.9e-11, ZERO_TEXT),
        (5e-11, "0,0000000001"),
        (1e10, "1E10"), (-1e10, "-1E10"), (9999999999.0, "9999999999,0000000000"),
        (0.999999999951, "1,0000000000"), (0.999999999949, "0,9999999999"), (1e-300, ZERO_TEXT), (5e-324, ZERO_TEXT),
        (1e100, "1E100"), (1.25e-5, "0,0000125000"), (0.12345678905, "0,1234567891"),
    ]
    REAL = [
        (0.0, "0"), (1500.0, "1500"), (0.25, "0,25"), (0.0001, "0,0001"), (0.00001, "1E-5"),
        (999999999999999.0, "999999999999999"), (1e15, "1E15"), (-2.5, "-2,5"),
        (-0.0, "0"), (1e16, "1E16"), (123456789012345678.0, "1,23456789012346E17"),
        (0.1 + 0.2, "0,3"), (160.0, "160"), (-0.00012, "-0,00012"),
    ]

    def test_format_result(self):
        for value, text in self.RESULT:
            with self.subTest(value=value):
                self.assertEqual(E.format_result(E.Num.of_float(value), ","), text)

    def test_format_real(self):
        for value, text in self.REAL:
            with self.subTest(value=value):
                self.assertEqual(E.format_real(E.Num.of_float(value), ","), text)
        self.assertEqual(E.format_real(E.parse_real("3,3", ","), ","), "3,3")
        self.assertEqual(E.format_real(E.parse_real("1E-4940", ","), ","), "0")

    def test_eighteen_digit_carry(self):
        # 1 - 2**-64 rounds up at 18 digits and gains a digit.
        v = E.Num(1 - Fraction(2) ** -64)
        self.assertEqual(E.expand(v, 15, None), (False, "1", 1))
        self.assertEqual(E.format_real(v, "."), "1")

    def test_separator_in_output(self):
        self.assertEqual(E.format_result(E.Num.of_float(-2.5), "\u066b"), "-2\u066b5000000000")
        self.assertEqual(E.format_result(E.Num.of_float(1.5e20), "."), "1.5E20")


class Coefficients(unittest.TestCase):
    def test_rates(self):
        # Binding values where double division would differ.
        self.assertEqual(E.K["kDieselTrucks_301"].to_float(), 1.189041095890411e-06)
        self.assertNotEqual(E.K["kDieselTrucks_301"].to_float(), 0.000434 / 365)
        for name, num, den in [("kHeadcount_OfficeRubbish", 0.02, 131),
                               ("kWarehouseArea_OfficeRubbish", 0.0175, 131),
                               ("kFoodStoreArea_FoodTradeRubbish", 0.06, 131),
                               ("kGoodsStoreArea_GoodsTradeRubbish", 0.015, 131)]:
            self.assertEqual(E.K[name].to_float(), num / den, name)
        for name, num in [("kHeadcount_OfficeRubbish", 0.04),
                          ("kFoodStoreArea_FoodTradeRubbish", 0.12),
                          ("kGoodsStoreArea_GoodsTradeRubbish", 0.03)]:
            self.assertEqual(E.K_COMBINED[name].to_float(), num / 365, name)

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
        rec = E.parse_input("# comment\n\nWorkedDays= 5 \r\nEdit14=a=b\nEdit17=\n")
        self.assertEqual((rec["Edit13"], rec["Edit14"], rec["Edit17"], rec["Edit55"]),
                         (" 5 ", "a=b", "", ""))
        for bad in ["Nope=1", "WorkedDays"]:
            with self.assertRaises(E.UsageError):
                E.parse_input(bad)


if __name__ == "__main__":
    unittest.main()
