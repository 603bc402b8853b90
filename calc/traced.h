// Values that record how they were computed, so that a result can show its
// formula. The formulas are templates over their number types; "Расчет"
// instantiates them with plain values (calc::Plain), the explanation with
// the Traced values below. A Traced operation does exactly the long double
// operation of the plain one on `value`, so the results are the same bits,
// and records a node of the expression on the thread's current Tape.
//
// An expression renders in two ways, brackets placed by precedence: a left
// to right chain needs none, a sum that is multiplied gets them, and so does
// a right operand of the same precedence (the grouping decides the rounding):
//   formula      (Cars × kCars_301 + DieselTrucks × kDieselTrucks_301) × WorkedDays
//   substituted  (4 × 0,00000017808219178082191 + 2 × 0,000001189041095890411) × 250
// Inputs are substituted as their box texts, exactly as typed (in brackets
// when the text starts with a sign); coefficients and constants as the
// shortest decimal that reads back to their value, written out in full
// without an exponent, with the run's decimal separator, so that a
// spreadsheet or a calculator reads them whatever its exponent syntax.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <array>
#include <string_view>
#include <vector>

#include "calc/arithmetic.h"
#include "calc/explain.h"

namespace eco::calc {

// The expressions of one explained press. Nodes refer to each other by
// index, so recording is appending.
class Tape {
 public:
  enum class Kind : std::uint8_t { Input, Coefficient, Literal, Add, Mul, Div };

  std::int32_t Input(std::string_view name, const std::string& text);
  std::int32_t Coefficient(Coef k);
  std::int32_t Literal(Real value);
  std::int32_t Operation(Kind kind, std::int32_t left, std::int32_t right);

  std::string Formula(std::int32_t node, DecimalSeparator separator) const;
  std::string Substituted(std::int32_t node, DecimalSeparator separator) const;

  // The tape that Traced operations on this thread record on, set for the
  // lifetime of a Scope.
  static Tape& Current() noexcept;
  class Scope {
   public:
    explicit Scope(Tape& tape) noexcept;
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    Tape* previous_;
  };

 private:
  struct Node {
    Kind kind;
    std::int32_t left = -1;
    std::int32_t right = -1;
    std::string_view symbol;  // field or coefficient name
    std::string text;  // box text
    Real number = 0;  // coefficient or constant
  };
  void Render(std::int32_t node, bool substituted, DecimalSeparator separator, std::string& out) const;

  std::vector<Node> nodes_;
};

// The shortest decimal that reads back to `value`, without an exponent:
// PlainDecimal(1.7808219178082191e-07, ',') == "0,00000017808219178082191".
std::string PlainDecimal(double value, DecimalSeparator separator);
std::string PlainDecimal(Real value, DecimalSeparator separator);

struct Traced {
  Real value = 0;
  std::int32_t node = -1;
};

// An integer input, or an integer product or sum formed in 64 bits.
struct TracedInt {
  std::int64_t value = 0;
  std::int32_t node = -1;
};

Traced operator+(const Traced& a, const Traced& b);
Traced operator*(const Traced& a, const Traced& b);
Traced operator*(const Traced& a, Coef k);
Traced operator*(const Traced& a, Real constant);
Traced operator/(const Traced& a, Real constant);
Traced Exact(const TracedInt& v);
TracedInt IntProduct(const TracedInt& a, const TracedInt& b);
TracedInt IntSum(const TracedInt& a, const TracedInt& b);
inline double ToResult(const Traced& x) noexcept { return ToResult(x.value); }

struct Tracing {
  using Real = Traced;
  using Int = TracedInt;
};

// InputReader with the fields' names and texts attached to the values. The
// same conversions, in the same order, each at most once.
class TracedReader {
 public:
  using Numbers = Tracing;

  TracedReader(const InitialData& data, DecimalSeparator separator);

  TracedInt ReadInteger(Field f);
  Traced ReadReal(Field f);
  // The field whose conversion threw, if one did.
  std::optional<Field> Refused() const noexcept { return reading_; }

 private:
  std::int32_t Leaf(std::int32_t* leaves, Field f);

  const InitialData& data_;
  std::array<std::string_view, kFieldCount> texts_;  // before in_, which reads them
  InputReader in_;
  std::optional<Field> reading_;
  std::int32_t int_leaves_[kFieldCount + 1];
  std::int32_t real_leaves_[kFieldCount + 1];
};

// ResultWriter for an explanation: fills the next result of the sheet with
// its value, text, formula and substitution; an overflowing result keeps
// its expressions, stays not computed, and throws EOverflow.
class ExplainWriter {
 public:
  ExplainWriter(ExplainedSheet& sheet, DecimalSeparator separator) noexcept : sheet_(sheet), separator_(separator) {}

  void Write(const Traced& result);
  // Results written so far; the next one is being computed.
  std::size_t Written() const noexcept { return next_; }

 private:
  ExplainedSheet& sheet_;
  DecimalSeparator separator_;
  std::size_t next_ = 0;
};

}  // namespace eco::calc
