// The arithmetic every calculation shares.
//
// Integers enter exactly (products of two 32-bit inputs are formed in 64
// bits, so they cannot wrap around), reals at the extended precision that
// ParseReal delivers, coefficients as their double values. Every product
// and partial sum is an x87 extended value; a finished result is rounded
// once to double.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string_view>

#include "app/conversions.h"
#include "calc/sheets.h"
#include "input/initial_data.h"

namespace eco::calc {

using Real = Extended;

constexpr Real Exact(std::int64_t v) noexcept { return static_cast<Real>(v); }

// Integer products and sums, formed in 64 bits.
constexpr std::int64_t IntProduct(std::int32_t a, std::int32_t b) noexcept { return static_cast<std::int64_t>(a) * b; }
constexpr std::int64_t IntSum(std::int32_t a, std::int32_t b) noexcept { return static_cast<std::int64_t>(a) + b; }

// A coefficient with its name, so that a formula can show it; write it as
// ECO_K(kCars_301). For plain values, x * k is x * k.value: the same
// operation, the same code.
struct Coef {
  double value;
  std::string_view name;
};
#define ECO_K(name) (::eco::calc::Coef{(name), #name})

constexpr Real operator*(Real x, Coef k) noexcept { return x * k.value; }

// A result row's coefficient, by the row's result box.
struct BoxRate {
  ResultBox box;
  Coef rate;
};

// The number types the formulas are written over: plain values for
// "Расчет"; Traced values (calc/traced.h) record the expression as well.
struct Plain {
  using Real = calc::Real;
  using Int = std::int32_t;
};

// Rounds a finished result to double. An infinite value marks an overflow:
// the extended value was not finite (an intermediate overflow) or does not
// fit in a double.
// Inline, so that the extended value stays in a register.
inline double ToResult(Real x) noexcept {
  // Magnitudes from DBL_MAX + half an ulp upwards round to infinity; so do
  // infinities, and NaNs, which fail every comparison.
  const Real first_overflow = Real(std::numeric_limits<double>::max()) + Real(0x1p970);
  if (!(Abs(x) < first_overflow)) return std::numeric_limits<double>::infinity();
  return static_cast<double>(x);
}

constexpr bool IsOverflow(double result) noexcept { return result == std::numeric_limits<double>::infinity(); }

// Converts a field's text at the moment a formula needs it. A text converts
// to the same value every time within one press, so each field and
// conversion is read once and remembered; the first failing read throws,
// exactly where a fresh read would.
class InputReader {
 public:
  using Numbers = Plain;

  // Over the texts by box number (InitialData::Texts()), which outlive the
  // reader.
  InputReader(std::span<const std::string_view, kFieldCount> texts, DecimalSeparator separator) noexcept
      : texts_(texts.data()), separator_(separator) {}

  std::int32_t ReadInteger(Field f);
  Real ReadReal(Field f);

 private:
  std::string_view Text(Field f) const noexcept { return texts_[BoxNumber(f) - 1]; }

  const std::string_view* texts_;
  DecimalSeparator separator_;
  std::uint64_t have_int_ = 0;
  std::uint64_t have_real_ = 0;
  std::int32_t ints_[kFieldCount + 1] = {};
  Real reals_[kFieldCount + 1] = {};
};

// Writes the results of one press, each into the next box of the sheet's
// write order, or throws EOverflow without writing.
class ResultWriter {
 public:
  ResultWriter(const SheetInfo& sheet, DecimalSeparator separator, ResultSink& sink) noexcept
      : order_(sheet.write_order), separator_(separator), sink_(sink) {}

  void Write(double result);
  void Write(Real result) { Write(ToResult(result)); }

 private:
  std::span<const ResultRow* const> order_;
  std::size_t next_ = 0;
  DecimalSeparator separator_;
  ResultSink& sink_;
};

// "Расчет" of a result sheet over a reader and a writer: InputReader and ResultWriter, or TracedReader and
// ExplainWriter (calc/traced.h).
template <class Reader, class Writer>
void RunResultSheet(Sheet sheet, Reader& in, Writer& out);

// Mass per person-day (or per area-day, lamp-day): (a × b) × k.
template <class I>
auto ProductMass(const I& a, const I& b, Coef k) {
  return Exact(IntProduct(a, b)) * k;
}

// Coefficients of one vehicle-waste row, per km.
struct MileageRates {
  Coef car;
  Coef truck;
  Coef bus;
};

// (((lorries) × truck + car × car) + bus × bus) / 10000
template <class R, class I>
R MileageMass(const R& lorries, const R& car, const I& bus, const MileageRates& k) {
  return ((lorries * k.truck + car * k.car) + Exact(bus) * k.bus) / 10000;
}

// Lorry and car mileages read as integers; the lorry sum is exact.
template <class I>
auto MileageMass(const I& petrol, const I& diesel, const I& car, const I& bus, const MileageRates& k) {
  return MileageMass(Exact(IntSum(petrol, diesel)), Exact(car), bus, k);
}

// Per-vehicle daily rates of one substance; buses have none for 2704.
struct VehicleRates {
  Coef cars;
  Coef diesel_trucks;  // also tractors, combines and other machinery
  Coef petrol_trucks;
  Coef buses;
  bool has_buses;
};

template <class I>
struct VehicleCountsOf {
  I WorkedDays;
  I Cars;
  I DieselTrucks;
  I PetrolTrucks;
  I Buses;
  I Tractors;
  I Combines;
  I OtherMachines;
};
using VehicleCounts = VehicleCountsOf<std::int32_t>;

// Sum over the groups, left to right from the cars, times the days worked.
// The combined sheet counts only the four road-vehicle groups.
template <class I>
auto VehicleSum(const VehicleRates& k, const VehicleCountsOf<I>& n, bool with_machinery) {
  auto sum = Exact(n.Cars) * k.cars;
  sum = sum + Exact(n.DieselTrucks) * k.diesel_trucks;
  sum = sum + Exact(n.PetrolTrucks) * k.petrol_trucks;
  if (k.has_buses) sum = sum + Exact(n.Buses) * k.buses;
  if (with_machinery) {
    sum = sum + Exact(n.Tractors) * k.diesel_trucks;
    sum = sum + Exact(n.Combines) * k.diesel_trucks;
    sum = sum + Exact(n.OtherMachines) * k.diesel_trucks;
  }
  return sum * Exact(n.WorkedDays);
}

}  // namespace eco::calc
