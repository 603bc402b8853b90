#!/usr/bin/env python3
"""Exact reference model of the ecocalc engine.

Everything is computed with fractions.Fraction and rounded explicitly, so the
model owes nothing to the host's floating point: round_ext() is the x87
extended format (64-bit significand), round_dbl() is IEEE double.  Values that
can be a signed zero travel as Num, which keeps the sign bit beside the exact
magnitude.

The model mirrors the command line: run_sheet() and run_total() return the
same JSON object and exit status as `ecocalc-cli ... --json`, and
text_output() the lines of its text mode.  Run as a script it behaves like the
command line itself (useful to inspect one case by hand).
"""

import json
import sys
from fractions import Fraction

# Box texts may hold thousands of digits; the exact arithmetic needs them all.
if hasattr(sys, "set_int_max_str_digits"):
    sys.set_int_max_str_digits(0)

# ---------------------------------------------------------------------------
# Errors


class CalcError(Exception):
    type_name = ""

    def __init__(self, message):
        super().__init__(message)
        self.message = message

    def displayed(self):
        # The error box appends a full stop after any last character above '.'.
        m = self.message
        if m and ord(m[-1]) > ord("."):
            m += "."
        return m


class ConvertError(CalcError):
    type_name = "EConvertError"


class OverflowFault(CalcError):
    type_name = "EOverflow"

    def __init__(self):
        super().__init__("Floating point overflow")


# ---------------------------------------------------------------------------
# Binary rounding of exact values


def _round_half_even(x):
    """Nearest integer to the Fraction x, ties to even."""
    n = x.numerator // x.denominator  # floor
    r = x - n
    if r > Fraction(1, 2) or (r == Fraction(1, 2) and n % 2 == 1):
        n += 1
    return n


def _binary_exponent(a):
    """e with 2**e <= a < 2**(e+1), for a Fraction a > 0."""
    e = a.numerator.bit_length() - a.denominator.bit_length()
    while a < Fraction(2) ** e:
        e -= 1
    while a >= Fraction(2) ** (e + 1):
        e += 1
    return e


def _round_binary(x, prec, emin, limit_exp):
    """Round the Fraction x to a binary format with `prec` significand bits,
    smallest normal exponent `emin` (gradual underflow below it) and overflow
    once the rounded magnitude reaches 2**limit_exp."""
    if x == 0:
        return Fraction(0)
    a = abs(x)
    e = _binary_exponent(a)
    quantum = max(e, emin) - (prec - 1)
    scale = Fraction(2) ** quantum
    r = _round_half_even(a / scale) * scale
    if r >= Fraction(2) ** limit_exp:
        raise OverflowFault()
    return r if x > 0 else -r


def round_ext(x):
    return _round_binary(Fraction(x), 64, -16382, 16384)


def round_dbl(x):
    return _round_binary(Fraction(x), 53, -1022, 1024)


EXT_MIN_NORMAL = Fraction(2) ** -16382


# ---------------------------------------------------------------------------
# Signed values


class Num:
    """An exact value plus its sign bit, so that negative zero survives."""

    __slots__ = ("q", "neg")

    def __init__(self, q, neg=None):
        self.q = Fraction(q)
        self.neg = (self.q < 0) if neg is None else bool(neg)

    @staticmethod
    def of_int(i):
        return Num(Fraction(i))  # an integer zero is always +0

    @staticmethod
    def of_float(f):
        return Num(Fraction(f), str(f).startswith("-"))

    def to_float(self):
        if self.q == 0:
            return -0.0 if self.neg else 0.0
        return float(self.q)  # exact: q is a double here

    def __repr__(self):
        return "Num(%s%s)" % ("-" if self.neg and self.q == 0 else "", self.q)


def _rounded(q, neg, rounder):
    # A non-zero value that underflows to zero keeps its sign.
    return Num(rounder(q), neg)


def mul(a, b):
    return _rounded(a.q * b.q, a.neg != b.neg, round_ext)


def add(a, b):
    q = a.q + b.q
    if q == 0:
        # Round to nearest: an exact zero sum is +0 unless both were -0.
        return Num(0, a.neg and b.neg and a.q == 0 and b.q == 0)
    return _rounded(q, q < 0, round_ext)


def div(a, d):
    """a / d for a positive integer constant d."""
    return _rounded(a.q / d, a.neg, round_ext)


def to_double(a):
    return _rounded(a.q, a.neg, round_dbl)


def I(i):
    """An integer (or exact integer product or sum) entering the real arithmetic."""
    return Num.of_int(i)


# ---------------------------------------------------------------------------
# Reading texts

DEC = "0123456789"
HEX = DEC + "ABCDEFabcdef"
INT_MIN, INT_MAX = -(2 ** 31), 2 ** 31 - 1


def quoted(text):
    """A refused text in its message: whole up to 256 characters, else its
    first 100, an ellipsis and its length."""
    if len(text) <= 256:
        return "'%s'" % text
    return "'%s\u2026' (%d characters)" % (text[:100], len(text))


def parse_integer(text):
    def refuse():
        raise ConvertError("%s is not a valid integer value" % quoted(text))

    i = 0
    while i < len(text) and text[i] == " ":
        i += 1
    rest = text[i:]
    if not rest:
        refuse()
    c = rest[0]
    if c in "$xX" or (c == "0" and len(rest) > 1 and rest[1] in "xX"):
        digits = rest[1:] if c != "0" else rest[2:]
        if not digits or any(ch not in HEX for ch in digits):
            refuse()
        v = int(digits, 16)
        if v > 0xFFFFFFFF:
            refuse()
        return v - 2 ** 32 if v >= 2 ** 31 else v
    sign = 1
    if c in "+-":
        sign = -1 if c == "-" else 1
        rest = rest[1:]
    if not rest or any(ch not in DEC for ch in rest):
        refuse()
    v = sign * int(rest)
    if not INT_MIN <= v <= INT_MAX:
        refuse()
    return v


def parse_real(text, sep):
    def refuse():
        raise ConvertError("%s is not a valid floating point value" % quoted(text))

    n = len(text)
    i = 0
    while i < n and text[i] == " ":
        i += 1
    neg = False
    if i < n and text[i] in "+-":
        neg = text[i] == "-"
        i += 1
    whole = ""
    while i < n and text[i] in DEC:
        whole += text[i]
        i += 1
    frac = ""
    has_sep = False
    if i < n and text[i] == sep:
        has_sep = True
        i += 1
        while i < n and text[i] in DEC:
            frac += text[i]
            i += 1
    if not whole and not has_sep:
        refuse()
    exp = 0
    if i < n and text[i] in "Ee":
        i += 1
        exp_neg = False
        if i < n and text[i] in "+-":
            exp_neg = text[i] == "-"
            i += 1
        # Digits are taken only while the exponent so far is below 500.
        while i < n and text[i] in DEC and exp < 500:
            exp = exp * 10 + int(text[i])
            i += 1
        if exp_neg:
            exp = -exp
    while i < n and text[i] == " ":
        i += 1
    if i != n:
        refuse()
    exact = Fraction(int(whole + frac or "0")) * Fraction(10) ** (exp - len(frac))
    try:
        q = round_ext(exact)
    except OverflowFault:
        refuse()
    return Num(-q if neg else q, neg)


# ---------------------------------------------------------------------------
# Writing values


def _pow10(k):
    return Fraction(10) ** k


def expand(num, precision, decimals):
    """Digit expansion: None for zero, else (negative, digits, E) with
    |v| ~ 0.digits * 10**E and no trailing zero digits."""
    a = abs(num.q)
    if a == 0 or a < EXT_MIN_NORMAL:
        return None
    # Start from an estimate by bit lengths, then settle exactly.
    e = (a.numerator.bit_length() - a.denominator.bit_length()) * 30103 // 100000
    while a >= _pow10(e):
        e += 1
    while a < _pow10(e - 1):
        e -= 1
    n18 = _round_half_even(a * _pow10(18 - e))
    if n18 == 10 ** 18:
        n18 = 10 ** 17
        e += 1
    digits = str(n18)
    n = precision if decimals is None else min(precision, e + decimals)
    if n < 0:
        return None
    if n < 18:
        head = int(digits[:n]) if n > 0 else 0
        if digits[n] >= "5":
            head += 1
        if head == 0:
            return None
        if len(str(head)) > n:  # carry out of the first digit
            digits = "1"
            e += 1
        else:
            digits = str(head)
    digits = digits.rstrip("0")
    return (num.q < 0, digits, e)


def _exponent_form(neg, digits, e, sep):
    s = ("-" if neg else "") + digits[0]
    if len(digits) > 1:
        s += sep + digits[1:]
    return s + "E" + str(e - 1)


def format_result(num, sep):
    x = expand(num, 10, 10)
    if x is None:
        return "0" + sep + "0" * 10
    neg, digits, e = x
    if e > 10:
        return _exponent_form(neg, digits, e, sep)
    if e <= 0:
        whole = "0"
        decimals = "0" * (-e) + digits
    else:
        whole = digits[:e].ljust(e, "0")
        decimals = digits[e:]
    return ("-" if neg else "") + whole + sep + decimals.ljust(10, "0")


def format_real(num, sep):
    x = expand(num, 15, None)
    if x is None:
        return "0"
    neg, digits, e = x
    sign = "-" if neg else ""
    if e > 15 or e < -3:
        return _exponent_form(neg, digits, e, sep)
    if e >= 1:
        s = sign + digits[:e].ljust(e, "0")
        if len(digits) > e:
            s += sep + digits[e:]
        return s
    return sign + "0" + sep + "0" * (-e) + digits


def format_integer(i):
    return str(i)


# ---------------------------------------------------------------------------
# The input record

FIELDS = [
    ("Edit1", "NaturalGas"), ("Edit2", "Firewood"), ("Edit3", "FuelOil"),
    ("Edit4", "StoveFuel"), ("Edit5", "Coal"), ("Edit6", "DieselFuel"),
    ("Edit7", "CalciumCarbide"), ("Edit8", "ElectrodeWire"),
    ("Edit9", "ElectrodesAno3Ano6"), ("Edit10", "Propane"), ("Edit11", "OilPaint"),
    ("Edit12", "Solvent"), ("Edit13", "WorkedDays"), ("Edit14", "Headcount"),
    ("Edit15", "TotalArea"), ("Edit16", "Enamel"), ("Edit17", "PavedArea"),
    ("Edit18", "UnpavedArea"), ("Edit19", "QuarterPrecipitation"),
    ("Edit20", "FoodStoreArea"), ("Edit21", "GoodsStoreArea"),
    ("Edit22", "WarehouseArea"), ("Edit23", "ParkingArea"),
    ("Edit24", "FluorescentLamps"), ("Edit25", "Concrete"), ("Edit26", "Cement"),
    ("Edit27", "SandGravel"), ("Edit28", "Sand"), ("Edit29", "ExpandedClay"),
    ("Edit30", "Fibreboard"), ("Edit31", "RubberProcessed"), ("Edit32", "Chipboard"),
    ("Edit33", "Wood"), ("Edit34", "Ammonia"), ("Edit35", "WoodMachines"),
    ("Edit36", "MetalMachines"), ("Edit37", "WoodMachineHours"),
    ("Edit38", "MetalMachineHours"), ("Edit39", "VehicleTotal"),
    ("Edit40", "MileageTotal"), ("Edit41", "PetrolTrucks"), ("Edit42", "DieselTrucks"),
    ("Edit43", "Buses"), ("Edit44", "Cars"), ("Edit45", "Tractors"),
    ("Edit46", "Combines"), ("Edit47", "OtherMachines"),
    ("Edit48", "PetrolTruckMileage"), ("Edit49", "DieselTruckMileage"),
    ("Edit50", "BusMileage"), ("Edit51", "CarMileage"), ("Edit52", "TractorMileage"),
    ("Edit53", "CombineMileage"), ("Edit54", "OtherMachineMileage"),
    ("Edit55", "BatteryType"), ("Edit56", "BatteryCount"), ("Edit57", "BatteryMass"),
    ("Edit58", "ParkingPlaces"), ("Edit59", "ParkingTurnover"), ("Edit60", "NitroPaint"),
    ("Edit61", "ElectrodesAno4"), ("Edit62", "ElectrodesUoni"),
]
BOX_OF = {name: box for box, name in FIELDS}
NAME_OF = {box: name for box, name in FIELDS}


def default_record():
    rec = {box: "0" for box, _ in FIELDS}
    rec["Edit55"] = ""
    return rec


class UsageError(Exception):
    pass


# Boxes the sheet hides: a period may hold only their initial texts.
HIDDEN = ["Edit18", "Edit23", "Edit55", "Edit56", "Edit57", "Edit58", "Edit59"]
# Identity lines: whose data, which quarter; no calculation reads them.
IDENTITY = ["Enterprise", "Inn", "Address", "Year", "Quarter", "ResponsibleName",
            "ResponsiblePosition", "ResponsiblePhone"]


def read_period(record, any_field):
    """What reading a period does to the record it names: None when the file
    is refused (no field set at all, a hidden box changed); else the record
    with every empty member of a totals group refilled with "0", as the
    totals are derived on reading (the totals themselves no calculation
    reads)."""
    if not any_field:
        return None
    initial = default_record()
    if any(record[b] != initial[b] for b in HIDDEN):
        return None
    rec = dict(record)
    for _, members, _ in TOTALS.values():
        for m in members:
            if rec[m] == "":
                rec[m] = "0"
    return rec


def parse_input(data):
    """NAME=TEXT lines (field name or box name) over the defaults; a byte-order
    mark skipped, lines ended by LF, CR LF or CR."""
    rec = default_record()
    any_field = False
    if data.startswith("\ufeff"):
        data = data[1:]
    for line in data.replace("\r\n", "\n").replace("\r", "\n").split("\n"):
        if line == "" or line.startswith("#"):
            continue
        name, eq, text = line.partition("=")
        if not eq:
            raise UsageError("line without '=': %r" % line)
        if name in IDENTITY:
            continue
        box = BOX_OF.get(name, name if name in NAME_OF else None)
        if box is None:
            raise UsageError("unknown field: %r" % name)
        rec[box] = text
        any_field = True
    read = read_period(rec, any_field)
    if read is None:
        raise UsageError("not a period: no field set, or a hidden field changed")
    return read


# ---------------------------------------------------------------------------
# Coefficients (the value of each is the double nearest to its decimal)


def _k(decimal):
    return Num.of_float(float(decimal))


K = {name: _k(v) for name, v in [
    # terrain
    ("kHeadcount_Ammonium", "2.64e-06"), ("kHeadcount_Surfactants", "8.2e-07"),
    ("kHeadcount_Phosphates", "1.05e-06"), ("kHeadcount_Chlorides", "2.97e-06"),
    ("kHeadcount_Bod", "2.475e-05"), ("kHeadcount_SuspendedSolids", "2.145e-05"),
    # storm runoff
    ("kPavedArea_OilProducts", "5.5e-08"), ("kPavedArea_Bod", "7.1e-07"),
    ("kPavedArea_SuspendedSolids", "2e-06"),
    # waste, mileage
    ("kCarMileage_LeadBatteries", "0.00094"), ("kTruckMileage_LeadBatteries", "0.00418"),
    ("kBusMileage_LeadBatteries", "0.00131"),
    ("kCarMileage_BatteryAcid", "0.0006"), ("kTruckMileage_BatteryAcid", "0.0027"),
    ("kBusMileage_BatteryAcid", "0.00094"),
    ("kCarMileage_OilSludge", "0.00805"), ("kTruckMileage_OilSludge", "0.00992"),
    ("kBusMileage_OilSludge", "0.00791"),
    ("kCarMileage_OilyRags", "0.00105"), ("kTruckMileage_OilyRags", "0.00218"),
    ("kBusMileage_OilyRags", "0.003"),
    ("kCarMileage_Tyres", "0.0037"), ("kTruckMileage_Tyres", "0.0191"),
    ("kBusMileage_Tyres", "0.0173"),
    ("kCarMileage_RubberScraps", "0.0001"), ("kTruckMileage_RubberScraps", "0.0002"),
    ("kBusMileage_RubberScraps", "0.0012"),
    ("kCarMileage_ScrapMetal", "0.008"), ("kTruckMileage_ScrapMetal", "0.0202"),
    ("kBusMileage_ScrapMetal", "0.0262"),
    # waste, other
    ("kFluorescentLamps_MercuryLamps", "1.06e-07"),
    ("kHeadcount_OfficeRubbish", "0.00015267175572519084"),
    ("kWarehouseArea_OfficeRubbish", "0.000133587786259542"),
    ("kFoodStoreArea_FoodTradeRubbish", "0.0004580152671755725"),
    ("kGoodsStoreArea_GoodsTradeRubbish", "0.00011450381679389313"),
    # air, vehicles (tonnes per vehicle and worked day)
    ("kCars_301", "1.7808219178082191e-07"), ("kCars_328", "2.219178082191781e-07"),
    ("kCars_330", "6.73972602739726e-08"), ("kCars_337", "1.5835616438356164e-05"),
    ("kCars_703", "8.328767123287671e-11"), ("kCars_2704", "1.8219178082191781e-06"),
    ("kDieselTrucks_301", "1.189041095890411e-06"),
    ("kDieselTrucks_328", "6.027397260273973e-08"),
    ("kDieselTrucks_330", "3.0465753424657535e-07"),
    ("kDieselTrucks_337", "4.0191780821917804e-06"),
    ("kDieselTrucks_703", "1.7808219178082193e-11"),
    ("kDieselTrucks_2704", "5.47945205479452e-07"),
    ("kPetrolTrucks_301", "9.589041095890411e-07"),
    ("kPetrolTrucks_328", "3.7534246575342466e-07"),
    ("kPetrolTrucks_330", "2.465753424657534e-07"),
    ("kPetrolTrucks_337", "6.241095890410959e-05"),
    ("kPetrolTrucks_703", "2.4657534246575342e-11"),
    ("kPetrolTrucks_2704", "1.0550684931506849e-05"),
    ("kBuses_301", "1.8356164383561644e-06"), ("kBuses_328", "3.945205479452055e-07"),
    ("kBuses_330", "2.273972602739726e-07"), ("kBuses_337", "5.832876712328767e-05"),
    ("kBuses_703", "2.2465753424657536e-11"),
    # air, stationary sources
    ("kNaturalGas_301", "0.000103"), ("kNaturalGas_330", "3.3e-05"),
    ("kNaturalGas_337", "0.0036"), ("kNaturalGas_703", "5e-10"),
    ("kFuelOil_301", "0.0015"), ("kFuelOil_328", "0.001"), ("kFuelOil_330", "0.0392"),
    ("kFuelOil_337", "0.013"), ("kFuelOil_703", "1.02e-08"), ("kFuelOil_2904", "4.4e-05"),
    ("kCoal_301", "0.00029"), ("kCoal_330", "0.00575"), ("kCoal_337", "0.01094"),
    ("kCoal_703", "7e-08"), ("kCoal_5023", "0.000382"), ("kCoal_3714", "0.00049"),
    ("kCoal_2902", "0.000339"),
    ("kFirewood_301", "0.001"), ("kFirewood_330", "0.003"), ("kFirewood_337", "0.01"),
    ("kFirewood_703", "8.7e-09"), ("kFirewood_2902", "0.003"),
    ("kDieselFuel_301", "0.006"), ("kDieselFuel_328", "4e-05"),
    ("kDieselFuel_330", "0.00368"), ("kDieselFuel_337", "0.078"),
    ("kDieselFuel_703", "2.31e-11"),
    ("kElectrodesAno3Ano6_301", "0.0015"), ("kElectrodesAno3Ano6_337", "0.0133"),
    ("kElectrodesAno3Ano6_342", "0.00075"), ("kElectrodesAno3Ano6_343", "0.0033"),
    ("kElectrodesAno3Ano6_2908", "0.00075"), ("kElectrodesAno3Ano6_123", "0.0107"),
    ("kElectrodesAno3Ano6_143", "0.00092"),
    ("kElectrodesAno4_2907", "0.0156"), ("kElectrodesAno4_123", "0.0107"),
    ("kCalciumCarbide_301", "0.00879"), ("kPropane_301", "0.015"),
    ("kNitroPaint_621", "3.8e-07"), ("kNitroPaint_1042", "8.4e-08"),
    ("kNitroPaint_1061", "1.28e-07"), ("kNitroPaint_1119", "6.8e-08"),
    ("kNitroPaint_1210", "1.28e-07"), ("kNitroPaint_1401", "6e-08"),
    ("kNitroPaint_2902", "3.4e-07"),
    ("kSolvent_621", "5e-05"), ("kSolvent_1042", "1.5e-05"), ("kSolvent_1061", "1e-05"),
    ("kSolvent_1119", "8e-06"), ("kSolvent_1210", "1e-05"), ("kSolvent_1401", "7e-06"),
    ("kEnamel_1042", "3.14e-07"), ("kEnamel_1119", "9.1e-09"),
    ("kEnamel_2750", "0.000375"), ("kEnamel_2752", "3.14e-07"),
    ("kEnamel_2902", "1.95e-06"),
    ("kOilPaint_2752", "3e-08"), ("kOilPaint_2902", "3.4e-06"),
    ("kConcrete_2907", "4e-05"), ("kConcrete_2908", "0.000102"),
    ("kSand_2907", "0.048"), ("kSandGravel_2908", "0.0017"),
    ("kMetalMachines_123", "6.4e-05"), ("kWoodMachines_2936", "0.0128"),
]}

# The combined sheet's own values for three rubbish rates.
K_COMBINED = dict(K)
K_COMBINED.update({
    "kHeadcount_OfficeRubbish": _k("0.00010958904109589041"),
    "kFoodStoreArea_FoodTradeRubbish": _k("0.00032876712328767124"),
    "kGoodsStoreArea_GoodsTradeRubbish": _k("8.219178082191781e-05"),
})
del K_COMBINED["kWarehouseArea_OfficeRubbish"]

# The storm-runoff factor is the extended value nearest to 3.3, not a double.
STORM_FACTOR = Num(round_ext(Fraction(33, 10)))

# ---------------------------------------------------------------------------
# One press of "Расчет"


class Run:
    """Reads the record on demand and collects the boxes written."""

    def __init__(self, record, sep):
        self.rec = record
        self.sep = sep
        self.results = []

    def int_(self, field):
        return parse_integer(self.rec[BOX_OF[field]])

    def real(self, field):
        return parse_real(self.rec[BOX_OF[field]], self.sep)

    def write(self, box, code, name, ext_value):
        d = to_double(ext_value)
        self.results.append({
            "box": box, "code": code, "name": name,
            "text": format_result(d, self.sep), "value": d.to_float(),
        })


def _sum_terms(run, total, terms, k):
    """total + field*k + ...: each field read right before its product."""
    for field, coef in terms:
        t = mul(run.real(field), k[coef])
        total = t if total is None else add(total, t)
    return total


# Vehicle groups with the coefficient group they use.
AIR_GROUPS = [("Cars", "Cars"), ("DieselTrucks", "DieselTrucks"),
              ("PetrolTrucks", "PetrolTrucks"), ("Buses", "Buses"),
              ("Tractors", "DieselTrucks"), ("Combines", "DieselTrucks"),
              ("OtherMachines", "DieselTrucks")]
COMBINED_GROUPS = AIR_GROUPS[:4]


def vehicle_sum(run, code, groups, k):
    wd = run.int_("WorkedDays")
    s = None
    for field, coef_group in groups:
        if code == "2704" and field == "Buses":
            continue
        t = mul(I(run.int_(field)), k["k%s_%s" % (coef_group, code)])
        s = t if s is None else add(s, t)
    return mul(s, I(wd))


def machine_term(run, count_field, hours_field, coef):
    count = run.real(count_field)
    hours = run.real(hours_field)
    return mul(mul(div(hours, 8), count), K[coef])


def _air_with_vehicles(code, terms):
    def f(run):
        return _sum_terms(run, vehicle_sum(run, code, AIR_GROUPS, K), terms, K)
    return f


def _air_terms(terms):
    def f(run):
        return _sum_terms(run, None, terms, K)
    return f


def _air_2904(run):
    fuel_oil = run.real("FuelOil")
    stove = run.real("StoveFuel")
    return mul(add(fuel_oil, stove), K["kFuelOil_2904"])


def _air_123(run):
    m = machine_term(run, "MetalMachines", "MetalMachineHours", "kMetalMachines_123")
    return _sum_terms(run, m, [("ElectrodesAno3Ano6", "kElectrodesAno3Ano6_123"),
                               ("ElectrodesAno4", "kElectrodesAno4_123")], K)


def _air_2936(run):
    return machine_term(run, "WoodMachines", "WoodMachineHours", "kWoodMachines_2936")


AIR_ROWS = [
    ("Edit1", "301", "Азот окислы (в пересчете на диоксид азота)", _air_with_vehicles("301", [
        ("NaturalGas", "kNaturalGas_301"), ("FuelOil", "kFuelOil_301"),
        ("Coal", "kCoal_301"), ("Firewood", "kFirewood_301"),
        ("StoveFuel", "kFuelOil_301"), ("DieselFuel", "kDieselFuel_301"),
        ("ElectrodesAno3Ano6", "kElectrodesAno3Ano6_301"),
        ("CalciumCarbide", "kCalciumCarbide_301"), ("Propane", "kPropane_301")])),
    ("Edit2", "328", "Сажа", _air_with_vehicles("328", [
        ("FuelOil", "kFuelOil_328"), ("DieselFuel", "kDieselFuel_328")])),
    ("Edit3", "330", "Сера диоксид ( андигрид сернистый)", _air_with_vehicles("330", [
        ("NaturalGas", "kNaturalGas_330"), ("FuelOil", "kFuelOil_330"),
        ("Coal", "kCoal_330"), ("Firewood", "kFirewood_330"),
        ("StoveFuel", "kFuelOil_330"), ("DieselFuel", "kDieselFuel_330")])),
    ("Edit4", "337", "УГЛЕРОД ОКСИД", _air_with_vehicles("337", [
        ("NaturalGas", "kNaturalGas_337"), ("FuelOil", "kFuelOil_337"),
        ("Coal", "kCoal_337"), ("Firewood", "kFirewood_337"),
        ("StoveFuel", "kFuelOil_337"), ("DieselFuel", "kDieselFuel_337"),
        ("ElectrodesAno3Ano6", "kElectrodesAno3Ano6_337")])),
    ("Edit5", "342", "ФТОРИСТЫЕ СОЕДИНЕНИЯ (фтористый водород, четырехфтористый кремний)",
     _air_terms([("ElectrodesAno3Ano6", "kElectrodesAno3Ano6_342")])),
    ("Edit6", "343", "ФТОРИСТЫЕ СОЕДИНЕНИЯ ХОРОШО РАСТВОРИМЫЕ",
     _air_terms([("ElectrodesAno3Ano6", "kElectrodesAno3Ano6_343")])),
    ("Edit7", "703", "Бенз(а)пирен (3,4-Бензпирен)", _air_with_vehicles("703", [
        ("NaturalGas", "kNaturalGas_703"), ("FuelOil", "kFuelOil_703"),
        ("Coal", "kCoal_703"), ("Firewood", "kFirewood_703"),
        ("StoveFuel", "kFuelOil_703"), ("DieselFuel", "kDieselFuel_703")])),
    ("Edit8", "2704", "БЕНЗИН НЕФТЯНОЙ ", _air_with_vehicles("2704", [])),
    ("Edit9", "5023", "ПЫЛЬ УГЛЯ (каменоугольная пыль, графитовая)",
     _air_terms([("Coal", "kCoal_5023")])),
    ("Edit10", "3714", "ЗОЛА УГЛЕЙ", _air_terms([("Coal", "kCoal_3714")])),
    ("Edit11", "2902", "ПЫЛЬ ШЛАКА", _air_terms([("Coal", "kCoal_2902")])),
    ("Edit12", "2904", "МАЗУТНАЯ ЗОЛА ТЕПЛОЭЛЕКТРОСТАНЦИЙ", _air_2904),
    ("Edit13", "621", "ТОЛУОЛ", _air_terms([
        ("NitroPaint", "kNitroPaint_621"), ("Solvent", "kSolvent_621")])),
    ("Edit14", "1042", "СПИРТ н-БУТИЛОВЫЙ (бутан-1-ол)", _air_terms([
        ("NitroPaint", "kNitroPaint_1042"), ("Solvent", "kSolvent_1042"),
        ("Enamel", "kEnamel_1042")])),
    ("Edit15", "1061", "СПИРТ ЭТИЛОВЫЙ (этанол)", _air_terms([
        ("NitroPaint", "kNitroPaint_1061"), ("Solvent", "kSolvent_1061")])),
    ("Edit16", "1119", "ЭТИЛЦЕЛЛОЗОЛЬВ (2-этоксиэтанол, этиловый " + " " + "эфирэтиленгликоля)",
     _air_terms([("NitroPaint", "kNitroPaint_1119"), ("Solvent", "kSolvent_1119"),
                 ("Enamel", "kEnamel_1119")])),
    ("Edit17", "1210", "БУТИЛАЦЕТАТ", _air_terms([
        ("NitroPaint", "kNitroPaint_1210"), ("Solvent", "kSolvent_1210")])),
    ("Edit18", "1401", "АЦЕТОН (пропан-2-он)", _air_terms([
        ("NitroPaint", "kNitroPaint_1401"), ("Solvent", "kSolvent_1401")])),
    ("Edit19", "2750", "СОЛЬВЕНТ НАФТА (в пересчете на углерод)",
     _air_terms([("Enamel", "kEnamel_2750")])),
    ("Edit20", "2752", "УАЙТ- СПИРИТ", _air_terms([
        ("OilPaint", "kOilPaint_2752"), ("Enamel", "kEnamel_2752")])),
    ("Edit21", "2902", "ВЗВЕШЕННЫЕ ВЕЩЕСТВА", _air_terms([
        ("OilPaint", "kOilPaint_2902"), ("Enamel", "kEnamel_2902"),
        ("NitroPaint", "kNitroPaint_2902"), ("Firewood", "kFirewood_2902")])),
    # "SiО2" is spelt with a Cyrillic capital O on the sheet.
    ("Edit22", "2907", "ПЫЛЬ НЕОРГАНИЧЕСКАЯ [Si\u041e2 > 70%", _air_terms([
        ("Concrete", "kConcrete_2907"), ("Sand", "kSand_2907"),
        ("ElectrodesAno4", "kElectrodesAno4_2907")])),
    ("Edit23", "2908", "ПЫЛЬ НЕОРГАНИЧЕСКАЯ [Si\u041e2 20-70%]", _air_terms([
        ("Concrete", "kConcrete_2908"), ("SandGravel", "kSandGravel_2908"),
        ("ElectrodesAno3Ano6", "kElectrodesAno3Ano6_2908")])),
    ("Edit24", "123", "ЖЕЛЕЗА ОКСИДЫ (аэрозоль сварочный, пыль " + " "
     + "металлическая) (в пересчете на железо)", _air_123),
    ("Edit25", "2936", "ПЫЛЬ ДРЕВЕСНАЯ", _air_2936),
    ("Edit26", "143", "МАРГАНЕЦ И ЕГО СОЕДИНЕНИЯ",
     _air_terms([("ElectrodesAno3Ano6", "kElectrodesAno3Ano6_143")])),
]


def _person_days(coef, other="Headcount", k=K):
    def f(run):
        wd = run.int_("WorkedDays")
        x = run.int_(other)
        return mul(I(wd * x), k[coef])
    return f


TERRAIN_ROWS = [
    ("Edit7", "1", "Аммоний-ион (NH+)", _person_days("kHeadcount_Ammonium")),
    ("Edit8", "3", "Алкил сульфонаты - СПАВ", _person_days("kHeadcount_Surfactants")),
    ("Edit9", "80", "Фосфаты ", _person_days("kHeadcount_Phosphates")),
    ("Edit10", "87", "Хлориды анион", _person_days("kHeadcount_Chlorides")),
    ("Edit11", "110", "БПКполн", _person_days("kHeadcount_Bod")),
    ("Edit12", "13", "Взвешенные вещества", _person_days("kHeadcount_SuspendedSolids")),
]


def _storm(coef):
    def f(run):
        precipitation = run.int_("QuarterPrecipitation")
        area = run.real("PavedArea")
        p = mul(I(precipitation), STORM_FACTOR)
        a = div(area, 10000)
        r = mul(a, p)
        return mul(r, K[coef])
    return f


STORM_ROWS = [
    ("Edit13", "48", "Нефть и нефтепродукты в раств.", _storm("kPavedArea_OilProducts")),
    ("Edit14", "110", "БПК полн.", _storm("kPavedArea_Bod")),
    ("Edit15", "13", "Взвешенные вещества (к фону)", _storm("kPavedArea_SuspendedSolids")),
]


def _mileage_mass(lorries, car, bus, waste, k):
    """(((petrol + diesel) * kTruck + car * kCar) + bus * kBus) / 10000,
    with the lorry sum already formed."""
    t = mul(lorries, k["kTruckMileage_" + waste])
    t = add(t, mul(car, k["kCarMileage_" + waste]))
    t = add(t, mul(I(bus), k["kBusMileage_" + waste]))
    return div(t, 10000)


def _waste_real_mileage(waste, k):
    # Car and lorry mileages as reals, the bus mileage as an integer.
    def f(run):
        car = run.real("CarMileage")
        petrol = run.real("PetrolTruckMileage")
        diesel = run.real("DieselTruckMileage")
        bus = run.int_("BusMileage")
        return _mileage_mass(add(petrol, diesel), car, bus, waste, k)
    return f


def _waste_int_mileage(waste, k):
    def f(run):
        petrol = run.int_("PetrolTruckMileage")
        diesel = run.int_("DieselTruckMileage")
        car = run.int_("CarMileage")
        bus = run.int_("BusMileage")
        return _mileage_mass(I(petrol + diesel), I(car), bus, waste, k)
    return f


def _waste_office(run):
    wd = run.int_("WorkedDays")
    hc = run.int_("Headcount")
    wd2 = run.int_("WorkedDays")
    wa = run.int_("WarehouseArea")
    return add(mul(I(wd * hc), K["kHeadcount_OfficeRubbish"]),
               mul(I(wd2 * wa), K["kWarehouseArea_OfficeRubbish"]))


WASTE_NAMES = [
    ("Edit16", "3533010013011", "Ртутные лампы, люминесцентные"),
    ("Edit17", "9211010113012", "Аккумуляторы свинцовые отработанные"),
    ("Edit18", "5210010102012", "Кислота аккумуляторная серная отработанная"),
    ("Edit19", "5460000000000", "Нефтешламы механическойотчистки сточных вод"),
    ("Edit20", "5490270101033", "Обтирочный материал, загрязненный маслами"),
    ("Edit21", "5750020213004", "Покрышки отработанные"),
    ("Edit22", "9120040001004", "Мусор от бытовых помещений организаций"),
    ("Edit23", "5750010201005", "Обрезки резины"),
    ("Edit24", "3510000000000", "Металлолом"),
    ("Edit25", "9120110001005", "Отходы (мусор) от уборки территории и"
     " помещений объектов оптово-розничной торговли продовольственными товарами"),
    ("Edit26", "9120120001005", "Отходы (мусор) от уборки территории и"
     " помещений объектов оптово-розничной торговли промышленными товарами"),
]


def _rows(names, fns):
    return [(box, code, name, fn) for (box, code, name), fn in zip(names, fns)]


WASTE_ROWS = _rows(WASTE_NAMES, [
    _person_days("kFluorescentLamps_MercuryLamps", "FluorescentLamps"),
    _waste_real_mileage("LeadBatteries", K),
    _waste_int_mileage("BatteryAcid", K),
    _waste_int_mileage("OilSludge", K),
    _waste_int_mileage("OilyRags", K),
    _waste_int_mileage("Tyres", K),
    _waste_office,
    _waste_int_mileage("RubberScraps", K),
    _waste_int_mileage("ScrapMetal", K),
    _person_days("kFoodStoreArea_FoodTradeRubbish", "FoodStoreArea"),
    _person_days("kGoodsStoreArea_GoodsTradeRubbish", "GoodsStoreArea"),
])


def _combined_air(code):
    def f(run):
        return vehicle_sum(run, code, COMBINED_GROUPS, K_COMBINED)
    return f


_AIR_BY_BOX = {box: (code, name) for box, code, name, _ in AIR_ROWS}

COMBINED_ROWS = (
    [("Edit%d" % (i + 1),) + _AIR_BY_BOX[src] + (_combined_air(_AIR_BY_BOX[src][0]),)
     for i, src in enumerate(["Edit1", "Edit2", "Edit3", "Edit4", "Edit7", "Edit8"])]
    + [(box, code, name, _person_days(fn_coef, k=K_COMBINED))
       for (box, code, name, _), fn_coef in zip(TERRAIN_ROWS, [
           "kHeadcount_Ammonium", "kHeadcount_Surfactants", "kHeadcount_Phosphates",
           "kHeadcount_Chlorides", "kHeadcount_Bod", "kHeadcount_SuspendedSolids"])]
    + _rows(WASTE_NAMES, [
        _person_days("kFluorescentLamps_MercuryLamps", "FluorescentLamps", K_COMBINED),
        _waste_int_mileage("LeadBatteries", K_COMBINED),
        _waste_int_mileage("BatteryAcid", K_COMBINED),
        _waste_int_mileage("OilSludge", K_COMBINED),
        _waste_int_mileage("OilyRags", K_COMBINED),
        _waste_int_mileage("Tyres", K_COMBINED),
        _person_days("kHeadcount_OfficeRubbish", "Headcount", K_COMBINED),
        _waste_int_mileage("RubberScraps", K_COMBINED),
        _waste_int_mileage("ScrapMetal", K_COMBINED),
        _person_days("kFoodStoreArea_FoodTradeRubbish", "FoodStoreArea", K_COMBINED),
        _person_days("kGoodsStoreArea_GoodsTradeRubbish", "GoodsStoreArea", K_COMBINED),
    ])
)

SHEETS = {
    "air": AIR_ROWS,
    "terrain": TERRAIN_ROWS,
    "storm": STORM_ROWS,
    "waste": WASTE_ROWS,
    "combined": COMBINED_ROWS,
}


def _error_json(err):
    if err is None:
        return None
    return {"type": err.type_name, "message": err.displayed()}


def run_sheet(sheet, record, sep=","):
    """One press of the sheet's "Расчет": (json object, exit status)."""
    run = Run(record, sep)
    err = None
    try:
        for box, code, name, fn in SHEETS[sheet]:
            run.write(box, code, name, fn(run))
    except CalcError as e:
        err = e
    out = {"sheet": sheet, "separator": sep, "results": run.results,
           "error": _error_json(err)}
    return out, (1 if err else 0)


# ---------------------------------------------------------------------------
# Automatic totals

TOTALS = {
    # group: (total box, members in summing order, members that are added)
    "vehicles": ("Edit39", ["Edit%d" % i for i in range(41, 48)], None),
    "mileage": ("Edit40", ["Edit%d" % i for i in range(48, 55)], None),
    # Precipitation (Edit19) and the lamp count (Edit24) are converted but
    # not added: they are not areas.
    "area": ("Edit15", ["Edit%d" % i for i in range(17, 25)],
             {"Edit17", "Edit18", "Edit20", "Edit21", "Edit22", "Edit23"}),
}


def run_total(group, record, sep=","):
    """RecomputeTotal for one group: (json object, exit status)."""
    rec = dict(record)
    total_box, members, added = TOTALS[group]
    rec[total_box] = "0"
    for m in members:
        if rec[m] == "":
            rec[m] = "0"
    err = None
    try:
        s = None
        for m in members:
            if group == "vehicles":
                v = parse_integer(rec[m])  # the sum is exact, never wraps
                s = v if s is None else s + v
            else:
                v = parse_real(rec[m], sep)
                if added is None or m in added:
                    s = v if s is None else add(s, v)
        rec[total_box] = format_integer(s) if group == "vehicles" else format_real(s, sep)
    except CalcError as e:
        err = e
    fields = {total_box: rec[total_box]}
    for m in members:
        fields[m] = rec[m]
    out = {"group": group, "separator": sep, "fields": fields, "error": _error_json(err)}
    return out, (1 if err else 0)


# ---------------------------------------------------------------------------
# Output as the command line gives it


def text_output(obj):
    if "sheet" in obj:
        return "".join("%s\t%s\t%s\t%s\n" % (r["box"], r["code"], r["name"], r["text"])
                       for r in obj["results"])
    return "".join("%s\t%s\n" % kv for kv in obj["fields"].items())


def main(argv):
    args = list(argv)
    as_json = "--json" in args
    args = [a for a in args if a != "--json"]
    sep = ","
    if "--separator" in args:
        i = args.index("--separator")
        if i + 1 >= len(args):
            print("--separator needs a character", file=sys.stderr)
            return 2
        sep = args[i + 1]
        del args[i:i + 2]
    try:
        if args and args[0] == "total":
            kind, name, rest = "total", (args[1] if len(args) > 1 else ""), args[2:]
            if name not in TOTALS:
                raise UsageError("unknown group")
        else:
            kind, name, rest = "sheet", (args[0] if args else ""), args[1:]
            if name not in SHEETS:
                raise UsageError("unknown sheet")
        if len(rest) > 1:
            raise UsageError("too many arguments")
        if not rest or rest[0] == "-":
            data = sys.stdin.buffer.read().decode("utf-8")
        else:
            with open(rest[0], "rb") as f:
                data = f.read().decode("utf-8")
        rec = parse_input(data)
    except (UsageError, OSError, UnicodeDecodeError) as e:
        print(e, file=sys.stderr)
        return 2
    obj, status = (run_total if kind == "total" else run_sheet)(name, rec, sep)
    if as_json:
        sys.stdout.write(json.dumps(obj, ensure_ascii=False) + "\n")
    else:
        sys.stdout.write(text_output(obj))
        if obj["error"]:
            print(obj["error"]["message"], file=sys.stderr)
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
