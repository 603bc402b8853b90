#include "model.h"

#include <fpu_control.h>
#include <locale.h>
#include <stdlib.h>

#include <algorithm>
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <stdexcept>

namespace model {
namespace {

// ---------------------------------------------------------------------------
// Field names and start-up texts, by box number.

constexpr std::array<std::string_view, kBoxes + 1> kNames = {
    "",
    "NaturalGas",
    "Firewood",
    "FuelOil",
    "StoveFuel",
    "Coal",
    "DieselFuel",
    "CalciumCarbide",
    "ElectrodeWire",
    "ElectrodesAno3Ano6",
    "Propane",
    "OilPaint",
    "Solvent",
    "WorkedDays",
    "Headcount",
    "TotalArea",
    "Enamel",
    "PavedArea",
    "UnpavedArea",
    "QuarterPrecipitation",
    "FoodStoreArea",
    "GoodsStoreArea",
    "WarehouseArea",
    "ParkingArea",
    "FluorescentLamps",
    "Concrete",
    "Cement",
    "SandGravel",
    "Sand",
    "ExpandedClay",
    "Fibreboard",
    "RubberProcessed",
    "Chipboard",
    "Wood",
    "Ammonia",
    "WoodMachines",
    "MetalMachines",
    "WoodMachineHours",
    "MetalMachineHours",
    "VehicleTotal",
    "MileageTotal",
    "PetrolTrucks",
    "DieselTrucks",
    "Buses",
    "Cars",
    "Tractors",
    "Combines",
    "OtherMachines",
    "PetrolTruckMileage",
    "DieselTruckMileage",
    "BusMileage",
    "CarMileage",
    "TractorMileage",
    "CombineMileage",
    "OtherMachineMileage",
    "BatteryType",
    "BatteryCount",
    "BatteryMass",
    "ParkingPlaces",
    "ParkingTurnover",
    "NitroPaint",
    "ElectrodesAno4",
    "ElectrodesUoni",
};

// The engine may leave trap masks, rounding or precision changed, or flags
// raised; the model runs in the plain x87 default and leaves no trace.
class PlainFpu {
 public:
  PlainFpu() {
    std::feholdexcept(&saved_);
    fpu_control_t cw = _FPU_DEFAULT;  // all masked, 64-bit significand, nearest
    _FPU_SETCW(cw);
    std::fesetround(FE_TONEAREST);
  }
  ~PlainFpu() { std::fesetenv(&saved_); }
  PlainFpu(const PlainFpu&) = delete;
  PlainFpu& operator=(const PlainFpu&) = delete;

 private:
  std::fenv_t saved_;
};

[[noreturn]] void Refuse(const std::string& text, const char* kind) {
  throw ModelError{{"EConvertError", "'" + text + "' is not a valid " + kind + " value"}};
}

[[noreturn]] void Overflow() { throw ModelError{{"EOverflow", "Floating point overflow"}}; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

locale_t CLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

// ---------------------------------------------------------------------------
// Digit expansion: sign, significant digits without trailing zeros, and E
// with |v| = 0.d1d2... x 10^E. No digits means zero.

struct Expansion {
  bool negative = false;
  std::string digits;
  int E = 0;
};

Expansion Expand(long double v, int precision, std::optional<int> decimals) {
  Expansion x;
  if (v == 0 || std::fabs(v) < LDBL_MIN) return x;

  char buf[64];
  std::snprintf(buf, sizeof buf, "%.17Le", std::fabs(v));  // "d.ddddddddddddddddde+X"
  std::string d18(1, buf[0]);
  d18.append(buf + 2, 17);
  int E = std::atoi(std::strchr(buf, 'e') + 1) + 1;

  int n = precision;
  if (decimals) n = std::min(precision, E + *decimals);
  if (n < 0) return x;

  std::string kept = d18;
  if (n < 18) {
    kept = d18.substr(0, n);
    if (d18[n] >= '5') {
      int j = n - 1;
      while (j >= 0 && kept[j] == '9') {
        kept[j] = '0';
        --j;
      }
      if (j < 0) {
        kept.assign(1, '1');
        E += 1;
      } else {
        kept[j] = static_cast<char>(kept[j] + 1);
      }
    }
  }
  while (!kept.empty() && kept.back() == '0') kept.pop_back();
  if (kept.empty()) return x;
  x.negative = std::signbit(v);
  x.digits = kept;
  x.E = E;
  return x;
}

std::string ExponentForm(const Expansion& x, const std::string& sep) {
  std::string s(x.negative ? 1 : 0, '-');
  s += x.digits[0];
  if (x.digits.size() > 1) s += sep + x.digits.substr(1);
  s += 'E';
  s += std::to_string(x.E - 1);
  return s;
}

// ---------------------------------------------------------------------------
// Calculations: each row names its box, the inputs it converts (in order)
// and a formula over the converted values.

struct Read {
  int box;
  char kind;  // 'I' integer, 'R' real
};

class Values {
 public:
  void SetInt(int b, std::int32_t v) {
    ints_.at(static_cast<std::size_t>(b)) = v;
    kind_.at(static_cast<std::size_t>(b)) = 'I';
  }
  void SetReal(int b, long double v) {
    reals_.at(static_cast<std::size_t>(b)) = v;
    kind_.at(static_cast<std::size_t>(b)) = 'R';
  }
  // A formula may only use what its row converted, and as it converted it.
  std::int64_t I(int b) const {
    if (kind_.at(static_cast<std::size_t>(b)) != 'I') throw std::logic_error("model row does not read box as integer");
    return ints_[static_cast<std::size_t>(b)];
  }
  long double R(int b) const {
    if (kind_.at(static_cast<std::size_t>(b)) != 'R') throw std::logic_error("model row does not read box as real");
    return reals_[static_cast<std::size_t>(b)];
  }

 private:
  std::array<std::int64_t, kBoxes + 1> ints_{};
  std::array<long double, kBoxes + 1> reals_{};
  std::array<char, kBoxes + 1> kind_{};
};

struct Row {
  int box;
  std::vector<Read> reads;
  std::function<long double(const Values&)> formula;
};

// Integers (and 64-bit integer products and sums) enter exactly.
long double X(std::int64_t i) { return static_cast<long double>(i); }
// Coefficients enter as their double values.
long double K(double k) { return static_cast<long double>(k); }

using namespace box;

// --- terrain ---

constexpr double kTerrain[6] = {2.64e-06, 8.2e-07, 1.05e-06, 2.97e-06, 2.475e-05, 2.145e-05};

Row TerrainRow(int result_box, double k) {
  return {result_box, {{WorkedDays, 'I'}, {Headcount, 'I'}}, [k](const Values& v) {
            return X(v.I(WorkedDays) * v.I(Headcount)) * K(k);
          }};
}

std::vector<Row> TerrainRows() {
  std::vector<Row> rows;
  for (int i = 0; i < 6; ++i) rows.push_back(TerrainRow(7 + i, kTerrain[i]));
  return rows;
}

// --- storm runoff ---

std::vector<Row> StormRows() {
  const double k[3] = {5.5e-08, 7.1e-07, 2e-06};
  std::vector<Row> rows;
  for (int i = 0; i < 3; ++i) {
    const double ki = k[i];
    rows.push_back({13 + i, {{QuarterPrecipitation, 'I'}, {PavedArea, 'R'}}, [ki](const Values& v) {
                      long double p = X(v.I(QuarterPrecipitation)) * 3.3L;
                      long double a = v.R(PavedArea) / 10000.0L;
                      long double r = a * p;
                      return r * K(ki);
                    }});
  }
  return rows;
}

// --- waste (both sheets) ---

struct MileageRates {
  double car, lorry, bus;
};

constexpr MileageRates kLeadBatteries{0.00094, 0.00418, 0.00131};
constexpr MileageRates kBatteryAcid{0.0006, 0.0027, 0.00094};
constexpr MileageRates kOilSludge{0.00805, 0.00992, 0.00791};
constexpr MileageRates kOilyRags{0.00105, 0.00218, 0.003};
constexpr MileageRates kTyres{0.0037, 0.0191, 0.0173};
constexpr MileageRates kRubberScraps{0.0001, 0.0002, 0.0012};
constexpr MileageRates kScrapMetal{0.008, 0.0202, 0.0262};

// All four mileages as integers; the lorry sum in 64 bits.
Row IntegerMileageRow(int result_box, MileageRates k) {
  return {result_box,
          {{PetrolTruckMileage, 'I'}, {DieselTruckMileage, 'I'}, {CarMileage, 'I'}, {BusMileage, 'I'}},
          [k](const Values& v) {
            long double lorries = X(v.I(PetrolTruckMileage) + v.I(DieselTruckMileage));
            long double s = lorries * K(k.lorry) + X(v.I(CarMileage)) * K(k.car);
            s = s + X(v.I(BusMileage)) * K(k.bus);
            return s / 10000.0L;
          }};
}

Row DaysTimesRow(int result_box, int other, double k) {
  return {result_box, {{WorkedDays, 'I'}, {other, 'I'}}, [other, k](const Values& v) {
            return X(v.I(WorkedDays) * v.I(other)) * K(k);
          }};
}

std::vector<Row> WasteRows() {
  std::vector<Row> rows;
  rows.push_back(DaysTimesRow(16, FluorescentLamps, 1.06e-07));
  rows.push_back({17,
                  {{CarMileage, 'R'}, {PetrolTruckMileage, 'R'}, {DieselTruckMileage, 'R'}, {BusMileage, 'I'}},
                  [](const Values& v) {
                    long double lorries = v.R(PetrolTruckMileage) + v.R(DieselTruckMileage);
                    long double s = lorries * K(kLeadBatteries.lorry) + v.R(CarMileage) * K(kLeadBatteries.car);
                    s = s + X(v.I(BusMileage)) * K(kLeadBatteries.bus);
                    return s / 10000.0L;
                  }});
  rows.push_back(IntegerMileageRow(18, kBatteryAcid));
  rows.push_back(IntegerMileageRow(19, kOilSludge));
  rows.push_back(IntegerMileageRow(20, kOilyRags));
  rows.push_back(IntegerMileageRow(21, kTyres));
  rows.push_back(
      {22, {{WorkedDays, 'I'}, {Headcount, 'I'}, {WorkedDays, 'I'}, {WarehouseArea, 'I'}}, [](const Values& v) {
         return X(v.I(WorkedDays) * v.I(Headcount)) * K(0.00015267175572519084) +
                X(v.I(WorkedDays) * v.I(WarehouseArea)) * K(0.000133587786259542);
       }});
  rows.push_back(IntegerMileageRow(23, kRubberScraps));
  rows.push_back(IntegerMileageRow(24, kScrapMetal));
  rows.push_back(DaysTimesRow(25, FoodStoreArea, 0.0004580152671755725));
  rows.push_back(DaysTimesRow(26, GoodsStoreArea, 0.00011450381679389313));
  return rows;
}

// --- air emissions ---

// Per code: cars, diesel lorries (also tractors, combines, other), petrol
// lorries, buses (none for 2704).
struct VehicleRates {
  double cars, diesel, petrol;
  std::optional<double> buses;
};

constexpr VehicleRates k301{1.7808219178082191e-07, 1.189041095890411e-06, 9.589041095890411e-07,
                            1.8356164383561644e-06};
constexpr VehicleRates k328{2.219178082191781e-07, 6.027397260273973e-08, 3.7534246575342466e-07,
                            3.945205479452055e-07};
constexpr VehicleRates k330{6.73972602739726e-08, 3.0465753424657535e-07, 2.465753424657534e-07, 2.273972602739726e-07};
constexpr VehicleRates k337{1.5835616438356164e-05, 4.0191780821917804e-06, 6.241095890410959e-05,
                            5.832876712328767e-05};
constexpr VehicleRates k703{8.328767123287671e-11, 1.7808219178082193e-11, 2.4657534246575342e-11,
                            2.2465753424657536e-11};
constexpr VehicleRates k2704{1.8219178082191781e-06, 5.47945205479452e-07, 1.0550684931506849e-05, std::nullopt};

std::vector<Read> VehicleReads(const VehicleRates& k, bool all_groups) {
  std::vector<Read> r = {{WorkedDays, 'I'}, {Cars, 'I'}, {DieselTrucks, 'I'}, {PetrolTrucks, 'I'}};
  if (k.buses) r.push_back({Buses, 'I'});
  if (all_groups) {
    r.push_back({Tractors, 'I'});
    r.push_back({Combines, 'I'});
    r.push_back({OtherMachines, 'I'});
  }
  return r;
}

// The vehicle sum, times the worked days. `all_groups` adds tractors,
// combines and other machinery at the diesel-lorry rate.
long double VehicleSum(const Values& v, const VehicleRates& k, bool all_groups) {
  long double s = X(v.I(Cars)) * K(k.cars);
  s = s + X(v.I(DieselTrucks)) * K(k.diesel);
  s = s + X(v.I(PetrolTrucks)) * K(k.petrol);
  if (k.buses) s = s + X(v.I(Buses)) * K(*k.buses);
  if (all_groups) {
    s = s + X(v.I(Tractors)) * K(k.diesel);
    s = s + X(v.I(Combines)) * K(k.diesel);
    s = s + X(v.I(OtherMachines)) * K(k.diesel);
  }
  return s * X(v.I(WorkedDays));
}

struct Term {
  int field;
  double k;
};

// Optional vehicle sum, then real terms added left to right.
Row AirRow(int result_box, std::optional<VehicleRates> vehicles, std::vector<Term> terms) {
  std::vector<Read> reads;
  if (vehicles) reads = VehicleReads(*vehicles, true);
  for (const Term& t : terms) reads.push_back({t.field, 'R'});
  return {result_box, reads, [vehicles, terms](const Values& v) {
            long double s = 0;
            bool first = true;
            if (vehicles) {
              s = VehicleSum(v, *vehicles, true);
              first = false;
            }
            for (const Term& t : terms) {
              long double p = v.R(t.field) * K(t.k);
              s = first ? p : s + p;
              first = false;
            }
            return s;
          }};
}

// hours / 8 x count x k
long double MachineTerm(const Values& v, int count, int hours, double k) {
  long double q = v.R(hours) / 8.0L;
  long double p = q * v.R(count);
  return p * K(k);
}

std::vector<Row> AirRows() {
  std::vector<Row> rows;
  rows.push_back(AirRow(1, k301,
                        {{NaturalGas, 0.000103},
                         {FuelOil, 0.0015},
                         {Coal, 0.00029},
                         {Firewood, 0.001},
                         {StoveFuel, 0.0015},
                         {DieselFuel, 0.006},
                         {ElectrodesAno3Ano6, 0.0015},
                         {CalciumCarbide, 0.00879},
                         {Propane, 0.015}}));
  rows.push_back(AirRow(2, k328, {{FuelOil, 0.001}, {DieselFuel, 4e-05}}));
  rows.push_back(AirRow(3, k330,
                        {{NaturalGas, 3.3e-05},
                         {FuelOil, 0.0392},
                         {Coal, 0.00575},
                         {Firewood, 0.003},
                         {StoveFuel, 0.0392},
                         {DieselFuel, 0.00368}}));
  rows.push_back(AirRow(4, k337,
                        {{NaturalGas, 0.0036},
                         {FuelOil, 0.013},
                         {Coal, 0.01094},
                         {Firewood, 0.01},
                         {StoveFuel, 0.013},
                         {DieselFuel, 0.078},
                         {ElectrodesAno3Ano6, 0.0133}}));
  rows.push_back(AirRow(5, std::nullopt, {{ElectrodesAno3Ano6, 0.00075}}));
  rows.push_back(AirRow(6, std::nullopt, {{ElectrodesAno3Ano6, 0.0033}}));
  rows.push_back(AirRow(7, k703,
                        {{NaturalGas, 5e-10},
                         {FuelOil, 1.02e-08},
                         {Coal, 7e-08},
                         {Firewood, 8.7e-09},
                         {StoveFuel, 1.02e-08},
                         {DieselFuel, 2.31e-11}}));
  rows.push_back(AirRow(8, k2704, {}));
  rows.push_back(AirRow(9, std::nullopt, {{Coal, 0.000382}}));
  rows.push_back(AirRow(10, std::nullopt, {{Coal, 0.00049}}));
  rows.push_back(AirRow(11, std::nullopt, {{Coal, 0.000339}}));
  rows.push_back({12, {{FuelOil, 'R'}, {StoveFuel, 'R'}}, [](const Values& v) {
                    return (v.R(FuelOil) + v.R(StoveFuel)) * K(4.4e-05);
                  }});
  rows.push_back(AirRow(13, std::nullopt, {{NitroPaint, 3.8e-07}, {Solvent, 5e-05}}));
  rows.push_back(AirRow(14, std::nullopt, {{NitroPaint, 8.4e-08}, {Solvent, 1.5e-05}, {Enamel, 3.14e-07}}));
  rows.push_back(AirRow(15, std::nullopt, {{NitroPaint, 1.28e-07}, {Solvent, 1e-05}}));
  rows.push_back(AirRow(16, std::nullopt, {{NitroPaint, 6.8e-08}, {Solvent, 8e-06}, {Enamel, 9.1e-09}}));
  rows.push_back(AirRow(17, std::nullopt, {{NitroPaint, 1.28e-07}, {Solvent, 1e-05}}));
  rows.push_back(AirRow(18, std::nullopt, {{NitroPaint, 6e-08}, {Solvent, 7e-06}}));
  rows.push_back(AirRow(19, std::nullopt, {{Enamel, 0.000375}}));
  rows.push_back(AirRow(20, std::nullopt, {{OilPaint, 3e-08}, {Enamel, 3.14e-07}}));
  rows.push_back(
      AirRow(21, std::nullopt, {{OilPaint, 3.4e-06}, {Enamel, 1.95e-06}, {NitroPaint, 3.4e-07}, {Firewood, 0.003}}));
  rows.push_back(AirRow(22, std::nullopt, {{Concrete, 4e-05}, {Sand, 0.048}, {ElectrodesAno4, 0.0156}}));
  rows.push_back(AirRow(23, std::nullopt, {{Concrete, 0.000102}, {SandGravel, 0.0017}, {ElectrodesAno3Ano6, 0.00075}}));
  rows.push_back({24,
                  {{MetalMachines, 'R'}, {MetalMachineHours, 'R'}, {ElectrodesAno3Ano6, 'R'}, {ElectrodesAno4, 'R'}},
                  [](const Values& v) {
                    long double s = MachineTerm(v, MetalMachines, MetalMachineHours, 6.4e-05);
                    s = s + v.R(ElectrodesAno3Ano6) * K(0.0107);
                    s = s + v.R(ElectrodesAno4) * K(0.0107);
                    return s;
                  }});
  rows.push_back({25, {{WoodMachines, 'R'}, {WoodMachineHours, 'R'}}, [](const Values& v) {
                    return MachineTerm(v, WoodMachines, WoodMachineHours, 0.0128);
                  }});
  rows.push_back(AirRow(26, std::nullopt, {{ElectrodesAno3Ano6, 0.00092}}));
  return rows;
}

// --- combined ---

Row CombinedAirRow(int result_box, const VehicleRates& k) {
  return {result_box, VehicleReads(k, false), [k](const Values& v) { return VehicleSum(v, k, false); }};
}

std::vector<Row> CombinedRows() {
  std::vector<Row> rows;
  rows.push_back(CombinedAirRow(1, k301));
  rows.push_back(CombinedAirRow(2, k328));
  rows.push_back(CombinedAirRow(3, k330));
  rows.push_back(CombinedAirRow(4, k337));
  rows.push_back(CombinedAirRow(5, k703));
  rows.push_back(CombinedAirRow(6, k2704));
  for (int i = 0; i < 6; ++i) rows.push_back(TerrainRow(7 + i, kTerrain[i]));
  rows.push_back(DaysTimesRow(16, FluorescentLamps, 1.06e-07));
  rows.push_back(IntegerMileageRow(17, kLeadBatteries));
  rows.push_back(IntegerMileageRow(18, kBatteryAcid));
  rows.push_back(IntegerMileageRow(19, kOilSludge));
  rows.push_back(IntegerMileageRow(20, kOilyRags));
  rows.push_back(IntegerMileageRow(21, kTyres));
  rows.push_back(DaysTimesRow(22, Headcount, 0.00010958904109589041));
  rows.push_back(IntegerMileageRow(23, kRubberScraps));
  rows.push_back(IntegerMileageRow(24, kScrapMetal));
  rows.push_back(DaysTimesRow(25, FoodStoreArea, 0.00032876712328767124));
  rows.push_back(DaysTimesRow(26, GoodsStoreArea, 8.219178082191781e-05));
  return rows;
}

const std::vector<Row>& RowsOf(Sheet sheet) {
  static const std::vector<Row> air = AirRows();
  static const std::vector<Row> terrain = TerrainRows();
  static const std::vector<Row> storm = StormRows();
  static const std::vector<Row> waste = WasteRows();
  static const std::vector<Row> combined = CombinedRows();
  switch (sheet) {
    case Sheet::Air: return air;
    case Sheet::Terrain: return terrain;
    case Sheet::Storm: return storm;
    case Sheet::Waste: return waste;
    case Sheet::Combined: return combined;
  }
  return air;
}

}  // namespace

// ---------------------------------------------------------------------------

std::string_view FieldName(int box_number) { return kNames.at(static_cast<std::size_t>(box_number)); }

std::string_view InitialText(int box_number) { return box_number == BatteryType ? "" : "0"; }

Texts InitialTexts() {
  Texts t;
  for (int b = 1; b <= kBoxes; ++b) t[b] = std::string(InitialText(b));
  return t;
}

std::int32_t ParseInteger(const std::string& text) {
  const char* kind = "integer";
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;
  if (i == n) Refuse(text, kind);

  bool hex = false;
  bool negative = false;
  const char c = text[i];
  if (c == '-' || c == '+') {
    negative = c == '-';
    ++i;
  } else if (c == '$' || c == 'x' || c == 'X') {
    hex = true;
    ++i;
  } else if (c == '0' && i + 1 < n && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  if (i == n) Refuse(text, kind);

  if (hex) {
    std::uint64_t v = 0;
    for (; i < n; ++i) {
      const int d = HexValue(text[i]);
      if (d < 0) Refuse(text, kind);
      v = v * 16 + static_cast<std::uint64_t>(d);
      if (v > 0xFFFFFFFFu) Refuse(text, kind);
    }
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
  }

  std::uint64_t magnitude = 0;
  for (; i < n; ++i) {
    if (!IsDigit(text[i])) Refuse(text, kind);
    magnitude = magnitude * 10 + static_cast<std::uint64_t>(text[i] - '0');
    if (magnitude > 2147483648u) Refuse(text, kind);
  }
  if (!negative && magnitude > 2147483647u) Refuse(text, kind);
  const std::int64_t signed_value =
      negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
  return static_cast<std::int32_t>(signed_value);
}

long double ParseReal(const std::string& text, const std::string& sep) {
  const char* kind = "floating point";
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;

  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }

  std::string digits;
  long fraction_digits = 0;
  bool separator = false;
  while (i < n && IsDigit(text[i])) digits += text[i++];
  if (!sep.empty() && text.compare(i, sep.size(), sep) == 0) {
    separator = true;
    i += sep.size();
    while (i < n && IsDigit(text[i])) {
      digits += text[i++];
      ++fraction_digits;
    }
  }
  if (digits.empty() && !separator) Refuse(text, kind);

  long exponent = 0;
  bool exponent_negative = false;
  if (i < n && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
      exponent_negative = text[i] == '-';
      ++i;
    }
    while (i < n && IsDigit(text[i]) && exponent < 500) {
      exponent = exponent * 10 + (text[i] - '0');
      ++i;
    }
  }
  while (i < n && text[i] == ' ') ++i;
  if (i != n) Refuse(text, kind);

  if (digits.empty()) digits = "0";
  const long scale = (exponent_negative ? -exponent : exponent) - fraction_digits;
  const std::string c_text = (negative ? "-" : "") + digits + "e" + std::to_string(scale);

  PlainFpu fpu;
  char* end = nullptr;
  const long double v = strtold_l(c_text.c_str(), &end, CLocale());
  if (std::isinf(v)) Refuse(text, kind);
  return v;
}

std::string FormatResult(double value, const std::string& sep) {
  PlainFpu fpu;
  const Expansion x = Expand(value, 10, 10);
  if (x.digits.empty()) return "0" + sep + "0000000000";
  if (x.E > 10) return ExponentForm(x, sep);

  std::string s = x.negative ? "-" : "";
  const int len = static_cast<int>(x.digits.size());
  if (x.E <= 0) {
    s += "0";
  } else {
    for (int i = 0; i < x.E; ++i) s += i < len ? x.digits[static_cast<std::size_t>(i)] : '0';
  }
  s += sep;
  std::string decimals;
  if (x.E < 0) {
    decimals = std::string(static_cast<std::size_t>(-x.E), '0') + x.digits;
  } else if (x.E < len) {
    decimals = x.digits.substr(static_cast<std::size_t>(x.E));
  }
  while (decimals.size() < 10) decimals += '0';
  return s + decimals;
}

std::string FormatReal(long double value, const std::string& sep) {
  PlainFpu fpu;
  const Expansion x = Expand(value, 15, std::nullopt);
  if (x.digits.empty()) return "0";
  if (x.E > 15 || x.E < -3) return ExponentForm(x, sep);

  std::string s = x.negative ? "-" : "";
  const int len = static_cast<int>(x.digits.size());
  if (x.E >= 1) {
    for (int i = 0; i < x.E; ++i) s += i < len ? x.digits[static_cast<std::size_t>(i)] : '0';
    if (len > x.E) s += sep + x.digits.substr(static_cast<std::size_t>(x.E));
  } else {
    s += "0" + sep + std::string(static_cast<std::size_t>(-x.E), '0') + x.digits;
  }
  return s;
}

std::string FormatInteger(std::int64_t value) { return std::to_string(value); }

Outcome RunSheet(Sheet sheet, const Texts& texts, const std::string& sep) {
  Outcome out;
  try {
    for (const Row& row : RowsOf(sheet)) {
      Values v;
      for (const Read& r : row.reads) {
        const std::string& text = texts.at(static_cast<std::size_t>(r.box));
        if (r.kind == 'I') {
          v.SetInt(r.box, ParseInteger(text));
        } else {
          v.SetReal(r.box, ParseReal(text, sep));
        }
      }
      double result;
      {
        PlainFpu fpu;
        const long double ext = row.formula(v);
        // An intermediate overflow leaves an infinity or NaN behind.
        if (!std::isfinite(ext)) Overflow();
        result = static_cast<double>(ext);
        if (std::isinf(result)) Overflow();
      }
      out.written.push_back({row.box, result, FormatResult(result, sep)});
    }
  } catch (const ModelError& e) {
    out.failure = e.failure;
  }
  return out;
}

std::optional<Failure> RecomputeTotal(Group group, Texts& texts, const std::string& sep) {
  struct Member {
    int box;
    bool summed;
  };
  int total = 0;
  std::vector<Member> members;
  switch (group) {
    case Group::Vehicles:
      total = VehicleTotal;
      for (int b = PetrolTrucks; b <= OtherMachines; ++b) members.push_back({b, true});
      break;
    case Group::Mileage:
      total = MileageTotal;
      for (int b = PetrolTruckMileage; b <= OtherMachineMileage; ++b) members.push_back({b, true});
      break;
    case Group::Area:
      // Precipitation and lamp count are converted but not added.
      total = TotalArea;
      members = {{PavedArea, true},     {UnpavedArea, true},      {QuarterPrecipitation, false},
                 {FoodStoreArea, true}, {GoodsStoreArea, true},   {WarehouseArea, true},
                 {ParkingArea, true},   {FluorescentLamps, false}};
      break;
  }

  texts[static_cast<std::size_t>(total)].assign(1, '0');
  for (const Member& m : members) {
    std::string& t = texts[static_cast<std::size_t>(m.box)];
    if (t.empty()) t.assign(1, '0');
  }

  try {
    if (group == Group::Vehicles) {
      std::int64_t sum = 0;
      for (const Member& m : members) sum += ParseInteger(texts[static_cast<std::size_t>(m.box)]);
      texts[static_cast<std::size_t>(total)] = FormatInteger(sum);
      return std::nullopt;
    }
    long double sum = 0;
    bool first = true;
    for (const Member& m : members) {
      const long double v = ParseReal(texts[static_cast<std::size_t>(m.box)], sep);
      if (!m.summed) continue;
      PlainFpu fpu;
      sum = first ? v : sum + v;
      first = false;
      if (!std::isfinite(sum)) Overflow();
    }
    texts[static_cast<std::size_t>(total)] = FormatReal(sum, sep);
  } catch (const ModelError& e) {
    return e.failure;
  }
  return std::nullopt;
}

}  // namespace model
