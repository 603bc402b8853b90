"""Every explained result against exact arithmetic.

Runs `ecocalc-cli SHEET FILE --explain --json` for the four result sheets on
the known examples and on random inputs, and for every result:

- reads `substituted` back as an expression (box texts, coefficient and
  constant decimals, + × / and brackets) and evaluates it twice:
  * rounding every operation to the extended format, with the inputs as the
    conversions read them and the coefficients as doubles: this must give
    the result's double bit for bit, so the expression has the very order and
    grouping of the computation;
  * exactly, with every text as the exact decimal it spells: rounded once to
    double, this must equal the result, or be one ulp away where extended
    rounding decides it (same-sign terms: at most ~30 roundings of 2^-64
    relative each, far below half an ulp of a double, so only a value lying
    that close to a rounding midpoint of the double can come out one ulp
    off). The share of such cases is printed;
- checks that `formula` parses to the same tree as `substituted`, that each
  coefficient decimal reads back to the double of the coefficient named, and
  that the fields and coefficients named are exactly those of the table
  below.

    python3 explain_check.py --cli PATH [--cases N] [--seed S]
"""

import argparse
import json
import random
import re
import subprocess
import sys
import tempfile
from collections import Counter
from fractions import Fraction

import ecoref

OPS = (" + ", " × ", " / ")
PREC = {" + ": 1, " × ": 2, " / ": 2}

# ---------------------------------------------------------------------------
# What each result reads, written from the calculation rules of the sheets
# (not from the program): terms in reading order; V(s) is the vehicle sum.

V_GROUPS = ["Cars", "DieselTrucks", "PetrolTrucks", "Buses", "Tractors", "Combines", "OtherMachines"]


def vehicle_sum(s):
    coef = {"Cars": "kCars_", "DieselTrucks": "kDieselTrucks_", "PetrolTrucks": "kPetrolTrucks_",
            "Buses": "kBuses_"}
    terms = []
    for g in V_GROUPS:
        if g == "Buses" and s == "2704":
            continue
        terms.append("%s × %s%s" % (g, coef.get(g, "kDieselTrucks_"), s))
    return "(" + " + ".join(terms) + ") × WorkedDays"


AIR = [  # box order, Edit1 first
    "V(301) + NaturalGas × kNaturalGas_301 + FuelOil × kFuelOil_301 + Coal × kCoal_301 + Firewood × kFirewood_301 + StoveFuel × kFuelOil_301 + DieselFuel × kDieselFuel_301 + ElectrodesAno3Ano6 × kElectrodesAno3Ano6_301 + CalciumCarbide × kCalciumCarbide_301 + Propane × kPropane_301",
    "V(328) + FuelOil × kFuelOil_328 + DieselFuel × kDieselFuel_328",
    "V(330) + NaturalGas × kNaturalGas_330 + FuelOil × kFuelOil_330 + Coal × kCoal_330 + Firewood × kFirewood_330 + StoveFuel × kFuelOil_330 + DieselFuel × kDieselFuel_330",
    "V(337) + NaturalGas × kNaturalGas_337 + FuelOil × kFuelOil_337 + Coal × kCoal_337 + Firewood × kFirewood_337 + StoveFuel × kFuelOil_337 + DieselFuel × kDieselFuel_337 + ElectrodesAno3Ano6 × kElectrodesAno3Ano6_337",
    "ElectrodesAno3Ano6 × kElectrodesAno3Ano6_342",
    "ElectrodesAno3Ano6 × kElectrodesAno3Ano6_343",
    "V(703) + NaturalGas × kNaturalGas_703 + FuelOil × kFuelOil_703 + Coal × kCoal_703 + Firewood × kFirewood_703 + StoveFuel × kFuelOil_703 + DieselFuel × kDieselFuel_703",
    "V(2704)",
    "Coal × kCoal_5023",
    "Coal × kCoal_3714",
    "Coal × kCoal_2902",
    "(FuelOil + StoveFuel) × kFuelOil_2904",
    "NitroPaint × kNitroPaint_621 + Solvent × kSolvent_621",
    "NitroPaint × kNitroPaint_1042 + Solvent × kSolvent_1042 + Enamel × kEnamel_1042",
    "NitroPaint × kNitroPaint_1061 + Solvent × kSolvent_1061",
    "NitroPaint × kNitroPaint_1119 + Solvent × kSolvent_1119 + Enamel × kEnamel_1119",
    "NitroPaint × kNitroPaint_1210 + Solvent × kSolvent_1210",
    "NitroPaint × kNitroPaint_1401 + Solvent × kSolvent_1401",
    "Enamel × kEnamel_2750",
    "OilPaint × kOilPaint_2752 + Enamel × kEnamel_2752",
    "OilPaint × kOilPaint_2902 + Enamel × kEnamel_2902 + NitroPaint × kNitroPaint_2902 + Firewood × kFirewood_2902",
    "Concrete × kConcrete_2907 + Sand × kSand_2907 + ElectrodesAno4 × kElectrodesAno4_2907",
    "Concrete × kConcrete_2908 + SandGravel × kSandGravel_2908 + ElectrodesAno3Ano6 × kElectrodesAno3Ano6_2908",
    "MetalMachineHours / 8 × MetalMachines × kMetalMachines_123 + ElectrodesAno3Ano6 × kElectrodesAno3Ano6_123 + ElectrodesAno4 × kElectrodesAno4_123",
    "WoodMachineHours / 8 × WoodMachines × kWoodMachines_2936",
    "ElectrodesAno3Ano6 × kElectrodesAno3Ano6_143",
]
TERRAIN = ["WorkedDays × Headcount × kHeadcount_%s" % s
           for s in ["Ammonium", "Surfactants", "Phosphates", "Chlorides", "Bod", "SuspendedSolids"]]
STORM = ["PavedArea / 10000 × (QuarterPrecipitation × 3.3) × kPavedArea_%s" % s
         for s in ["OilProducts", "Bod", "SuspendedSolids"]]


def mileage(w):
    return ("((PetrolTruckMileage + DieselTruckMileage) × kTruckMileage_%s + CarMileage × kCarMileage_%s"
            " + BusMileage × kBusMileage_%s) / 10000" % (w, w, w))


WASTE = [
    "WorkedDays × FluorescentLamps × kFluorescentLamps_MercuryLamps",
    mileage("LeadBatteries"), mileage("BatteryAcid"), mileage("OilSludge"), mileage("OilyRags"), mileage("Tyres"),
    "WorkedDays × Headcount × kHeadcount_OfficeRubbish + WorkedDays × WarehouseArea × kWarehouseArea_OfficeRubbish",
    mileage("RubberScraps"), mileage("ScrapMetal"),
    "WorkedDays × FoodStoreArea × kFoodStoreArea_FoodTradeRubbish",
    "WorkedDays × GoodsStoreArea × kGoodsStoreArea_GoodsTradeRubbish",
]
EXPECTED = {"air": AIR, "terrain": TERRAIN, "storm": STORM, "waste": WASTE}


def names_of(formula):
    formula = re.sub(r"V\((\d+)\)", lambda m: vehicle_sum(m.group(1)), formula)
    words = re.findall(r"[A-Za-z_][A-Za-z0-9_]*", formula)
    return ({w for w in words if not w.startswith("k")},
            Counter(w for w in words if w.startswith("k")))


# ---------------------------------------------------------------------------
# Reading an expression back


def tokens(text):
    """Leaves, brackets and the operators ' + ', ' × ', ' / '."""
    out, i, want_operand = [], 0, True
    while i < len(text):
        if want_operand and text[i] == "(":
            out.append("(")
            i += 1
            continue
        if not want_operand:
            if text[i] == ")":
                out.append(")")
                i += 1
                continue
            op = next((o for o in OPS if text.startswith(o, i)), None)
            if op is None:
                raise ValueError("operator expected at %d in %r" % (i, text[:200]))
            out.append(op)
            i += len(op)
            want_operand = True
            continue
        # A leaf runs to the next operator or closing bracket.
        ends = [j for j in [text.find(")", i)] + [text.find(o, i) for o in OPS] if j >= 0]
        j = min(ends) if ends else len(text)
        out.append(("leaf", text[i:j]))
        i = j
        want_operand = False
    return out


def parse(text):
    """A tree of ('leaf', text) and (op, left, right), left-associative."""
    toks, pos = tokens(text), [0]

    def peek():
        return toks[pos[0]] if pos[0] < len(toks) else None

    def primary():
        t = peek()
        pos[0] += 1
        if t == "(":
            e = expr(0)
            if peek() != ")":
                raise ValueError("')' expected in %r" % text[:200])
            pos[0] += 1
            return e
        if isinstance(t, tuple):
            return t
        raise ValueError("operand expected in %r" % text[:200])

    def expr(min_prec):
        left = primary()
        while isinstance(peek(), str) and peek() in PREC and PREC[peek()] > min_prec:
            op = peek()
            pos[0] += 1
            left = (op, left, expr(PREC[op]))
        return left

    tree = expr(0)
    if pos[0] != len(toks):
        raise ValueError("trailing tokens in %r" % text[:200])
    return tree


def exact_decimal(text, sep):
    """The exact value a box or coefficient text spells (an integer text in
    any of the integer forms, else a decimal with the separator)."""
    t = text.strip(" ")
    if t.startswith("(") and t.endswith(")"):
        t = t[1:-1].strip(" ")
    try:
        return Fraction(ecoref.parse_integer(t))
    except ecoref.ConvertError:
        pass
    m = re.fullmatch(r"([+-]?)(\d*)(?:%s(\d*))?(?:[Ee]([+-]?\d+))?" % re.escape(sep), t)
    if not m:
        raise ValueError("not a number: %r" % text)
    sign, whole, frac, exp = m.group(1), m.group(2), m.group(3) or "", int(m.group(4) or 0)
    v = Fraction(int(whole + frac or "0")) * Fraction(10) ** (exp - len(frac))
    return -v if sign == "-" else v


def read_value(text, sep):
    """The value the engine computed with: the conversion's extended value."""
    t = text.strip(" ")
    if t.startswith("(") and t.endswith(")"):
        t = t[1:-1]
    try:
        return ecoref.Num.of_int(ecoref.parse_integer(t))
    except ecoref.ConvertError:
        return ecoref.parse_real(t, sep)


def pair(formula, substituted):
    """Zips the two trees: (op, l, r) or ('leaf', symbol, text)."""
    if formula[0] == "leaf":
        if substituted[0] != "leaf":
            raise ValueError("formula and substitution differ in shape")
        return ("leaf", formula[1], substituted[1])
    if formula[0] != substituted[0]:
        raise ValueError("formula and substitution differ in operator")
    return (formula[0], pair(formula[1], substituted[1]), pair(formula[2], substituted[2]))


def evaluate(node, sep, exact, coef_text=True, input_text=True):
    """exact: rational arithmetic, with the coefficients as their decimals
    (coef_text) or their doubles, and the inputs as the decimals their texts
    spell (input_text) or as the conversions read them; else every operation
    rounded to the extended format, as the engine computes."""
    if node[0] == "leaf":
        symbol, text = node[1], node[2]
        if symbol.startswith("k"):  # a coefficient: its decimal reads back to its double
            q = exact_decimal(text, sep)
            if float(q) != ecoref.K[symbol].to_float():
                raise AssertionError("%s written as %s, not its value %r" % (symbol, text, ecoref.K[symbol].to_float()))
            if exact:
                return q if coef_text else Fraction(float(q))
            return ecoref.Num.of_float(float(q))
        if symbol[0].isdigit():  # a constant of the formula
            if exact_decimal(symbol, sep) != exact_decimal(text, sep):
                raise AssertionError("constant %r shown as %r" % (symbol, text))
            q = exact_decimal(text, sep)
            return q if exact else ecoref.Num(ecoref.round_ext(q))
        if exact:
            return exact_decimal(text, sep) if input_text else read_value(text, sep).q
        return read_value(text, sep)
    a, b = (evaluate(node[1], sep, exact, coef_text, input_text),
            evaluate(node[2], sep, exact, coef_text, input_text))
    if exact:
        return a + b if node[0] == " + " else a * b if node[0] == " × " else a / b
    if node[0] == " + ":
        return ecoref.add(a, b)
    if node[0] == " × ":
        return ecoref.mul(a, b)
    return ecoref._rounded(a.q / b.q, a.neg != b.neg, ecoref.round_ext)


def ulps_apart(a, b):
    import struct
    ia = struct.unpack("<q", struct.pack("<d", a))[0]
    ib = struct.unpack("<q", struct.pack("<d", b))[0]
    ia = ia if ia >= 0 else -(ia & 0x7FFFFFFFFFFFFFFF)
    ib = ib if ib >= 0 else -(ib & 0x7FFFFFFFFFFFFFFF)
    return abs(ia - ib)


# ---------------------------------------------------------------------------
# Inputs


WORKED = {
    "WorkedDays": "250", "Cars": "4", "DieselTrucks": "2", "PetrolTrucks": "3", "Buses": "1", "Tractors": "5",
    "Combines": "2", "OtherMachines": "1", "NaturalGas": "12,5", "FuelOil": "3", "StoveFuel": "1,5", "Coal": "20",
    "Firewood": "4", "DieselFuel": "10", "ElectrodesAno3Ano6": "0,2", "ElectrodesAno4": "0,1",
    "CalciumCarbide": "0,05", "Propane": "30", "Enamel": "40", "OilPaint": "25", "Solvent": "15",
    "NitroPaint": "0,3", "Concrete": "100", "SandGravel": "50", "Sand": "20", "WoodMachines": "3",
    "WoodMachineHours": "1200", "MetalMachines": "2", "MetalMachineHours": "800",
    "PetrolTruckMileage": "10000", "DieselTruckMileage": "20000", "CarMileage": "50000", "BusMileage": "30000",
    "FluorescentLamps": "40", "Headcount": "10", "WarehouseArea": "100", "FoodStoreArea": "50",
    "GoodsStoreArea": "40", "PavedArea": "10000", "QuarterPrecipitation": "100",
}
INTEGERS = {"WorkedDays", "Cars", "DieselTrucks", "PetrolTrucks", "Buses", "Tractors", "Combines", "OtherMachines",
            "Headcount", "FluorescentLamps", "WarehouseArea", "FoodStoreArea", "GoodsStoreArea", "BusMileage",
            "QuarterPrecipitation", "PetrolTruckMileage", "DieselTruckMileage", "CarMileage"}


def random_inputs(rng, sep, signed):
    rec = {}
    for name in WORKED:
        sign = "-" if signed and rng.random() < 0.3 else ""
        if name in INTEGERS:
            v = rng.choice([0, 1, rng.randint(2, 400), rng.randint(1000, 200000)])
            form = rng.random()
            if form < 0.1 and not sign:
                rec[name] = "$%X" % v
            elif form < 0.2:
                rec[name] = "  " + sign + str(v)
            else:
                rec[name] = sign + str(v)
        else:
            whole = str(rng.choice([0, rng.randint(1, 99), rng.randint(100, 10 ** 7)]))
            frac = "".join(rng.choice("0123456789") for _ in range(rng.choice([0, 1, 2, 7, 19])))
            text = sign + whole + (sep + frac if frac else "")
            if rng.random() < 0.15:
                text += "E" + str(rng.randint(-6, 6))
            if rng.random() < 0.1:
                text = " " + text + " "
            rec[name] = text
    return rec


def run_cli(cli, sheet, rec, sep):
    with tempfile.NamedTemporaryFile("w", encoding="utf-8", suffix=".txt", delete=False) as f:
        for k, v in rec.items():
            f.write("%s=%s\n" % (k, v))
        path = f.name
    p = subprocess.run([cli, sheet, path, "--explain", "--json", "--separator", sep], capture_output=True)
    if p.returncode not in (0, 1):
        raise AssertionError("exit %d: %s" % (p.returncode, p.stderr.decode()))
    return json.loads(p.stdout.decode("utf-8"))


class Tally:
    def __init__(self):
        self.results = 0
        self.exact_equal = 0
        self.one_ulp = 0
        self.off_inputs = 0    # coefficients as doubles, inputs as their decimals
        self.off_rounding = 0  # coefficients as doubles, inputs as read: extended rounding alone
        self.failures = []

    def check(self, sheet, index, r, sep, same_sign, case):
        self.results += 1
        try:
            f_tree, s_tree = parse(r["formula"]), parse(r["substituted"])
            tree = pair(f_tree, s_tree)
            fields, coefs = names_of(r["formula"])
            want_fields, want_coefs = names_of(EXPECTED[sheet][index])
            if fields != want_fields:
                raise AssertionError("fields %s, expected %s" % (sorted(fields), sorted(want_fields)))
            if coefs != want_coefs:
                raise AssertionError("coefficients %s, expected %s" % (sorted(coefs.elements()), sorted(want_coefs.elements())))
            ext = ecoref.to_double(evaluate(tree, sep, exact=False)).to_float()
            if ext != r["value"]:
                raise AssertionError("extended evaluation %r != result %r" % (ext, r["value"]))
            exact = float(ecoref.round_dbl(evaluate(tree, sep, exact=True)))
            apart = ulps_apart(exact, r["value"])
            if apart == 0:
                self.exact_equal += 1
            elif apart == 1:
                self.one_ulp += 1
            def off(coef_text, input_text):
                q = evaluate(tree, sep, True, coef_text, input_text)
                return float(ecoref.round_dbl(q)) != r["value"]
            self.off_inputs += off(False, True)
            self.off_rounding += off(False, False)
            if same_sign and apart > 1:
                raise AssertionError("exact evaluation %r is %d ulps from %r" % (exact, apart, r["value"]))
        except (AssertionError, ValueError) as e:
            self.failures.append("%s %s %s: %s\n  formula: %s\n  substituted: %s" % (
                case, sheet, r["box"], e, r["formula"][:300], r["substituted"][:300]))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--cli", required=True)
    ap.add_argument("--cases", type=int, default=120)
    ap.add_argument("--seed", type=int, default=12)
    args = ap.parse_args()
    rng = random.Random(args.seed)
    cases = [("worked", dict(WORKED), ",", True)]
    for i in range(args.cases):
        sep = rng.choice([",", ".", "٫"])
        signed = i % 4 == 3
        cases.append(("random %d" % i, random_inputs(rng, sep, signed), sep, not signed))
    same, signed_tally = Tally(), Tally()
    for name, rec, sep, same_sign in cases:
        if sep != ",":
            rec = {k: v.replace(",", sep) for k, v in rec.items()}
        for sheet in EXPECTED:
            out = run_cli(args.cli, sheet, rec, sep)
            if out["error"] is None and len(out["results"]) != len(EXPECTED[sheet]):
                same.failures.append("%s %s: %d results" % (name, sheet, len(out["results"])))
            for index, r in enumerate(out["results"]):
                (same if same_sign else signed_tally).check(sheet, index, r, sep, same_sign, name)
    for label, t in (("same-sign inputs", same), ("inputs with signs", signed_tally)):
        print("%s: %d results; exact value rounded to double equal %d, one ulp off %d (%.2f%%), further %d" % (
            label, t.results, t.exact_equal, t.one_ulp, 100.0 * t.one_ulp / max(t.results, 1),
            t.results - t.exact_equal - t.one_ulp))
        print("  with the coefficients as their exact doubles: off %d with the inputs as typed, off %d with the"
              " inputs as read (extended rounding alone)" % (t.off_inputs, t.off_rounding))
    failures = same.failures + signed_tally.failures
    for f in failures[:20]:
        print("FAIL", f)
    print("%d failed" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
