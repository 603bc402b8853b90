/*
 * Carries out arithmetic on values while recording each operation as a node on the thread's tape,
 * then turns the nodes back into text. TracedReader makes a leaf for an input, the operators
 * compute the value and append a node over their operands' indices, and ExplainWriter renders the
 * finished node twice, by names and by numbers. Reading, arithmetic and writing all need a live
 * Tape::Scope on the same thread.
 */
#include "calc/traced.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <type_traits>

namespace eco::calc {
namespace {

thread_local Tape* current_tape = nullptr;

// Leaves get 3, above both operator levels, so precedence never puts brackets around them.
int Precedence(Tape::Kind kind) noexcept {
  switch (kind) {
    case Tape::Kind::Add: return 1;
    case Tape::Kind::Mul:
    case Tape::Kind::Div: return 2;
    default: return 3;
  }
}

std::string_view Symbol(Tape::Kind kind) noexcept {
  switch (kind) {
    case Tape::Kind::Add: return " + ";
    case Tape::Kind::Mul: return " × ";
    case Tape::Kind::Div: return " / ";
    default: return "";
  }
}

// A text that starts with a sign would read as an operator after one.
bool StartsWithSign(std::string_view text) noexcept {
  const std::size_t first = text.find_first_not_of(' ');
  return first != std::string_view::npos && (text[first] == '-' || text[first] == '+');
}

// "d.ddde-XX" (shortest round trip) written out in full.
std::string FromScientific(std::string_view sci, DecimalSeparator separator) {
  // 1.7808219178082191e-07 has exponent -7, so point is -6: the output is 0, the separator, six
  // zeros and the digits. 1e+04 has one digit and point 5, so four zeros follow it. 3.3e+00 has
  // point 1 and is split after the first 3.
  std::string out;
  if (!sci.empty() && sci[0] == '-') {
    out += '-';
    sci.remove_prefix(1);
  }
  const std::size_t e = sci.find('e');
  // The copy into a string gives atoi the terminating null that a string_view need not have.
  const int exponent = std::atoi(std::string(sci.substr(e + 1)).c_str());
  std::string digits;
  for (char c : sci.substr(0, e))
    if (c != '.') digits += c;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  if (digits == "0") return out + "0";
  const int point = exponent + 1;  // digits before the separator
  if (point <= 0) {
    out += '0';
    out += separator.Utf8();
    out.append(static_cast<std::size_t>(-point), '0');
    out += digits;
  } else if (static_cast<std::size_t>(point) >= digits.size()) {
    out += digits;
    out.append(static_cast<std::size_t>(point) - digits.size(), '0');
  } else {
    out += digits.substr(0, static_cast<std::size_t>(point));
    out += separator.Utf8();
    out += digits.substr(static_cast<std::size_t>(point));
  }
  return out;
}

template <class F>
std::string Shortest(F value, DecimalSeparator separator) {
  char buffer[64];
  std::to_chars_result r;
  if constexpr (std::is_same_v<F, SoftExtended> || std::is_same_v<F, double>) {
    r = ToCharsShortest(buffer, buffer + sizeof buffer, value);
  } else {
    r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  }
  return FromScientific(std::string_view(buffer, static_cast<std::size_t>(r.ptr - buffer)), separator);
}

}  // namespace

std::string PlainDecimal(double value, DecimalSeparator separator) { return Shortest(value, separator); }
std::string PlainDecimal(Real value, DecimalSeparator separator) { return Shortest(value, separator); }

std::int32_t Tape::Input(std::string_view name, const std::string& text) {
  // The name is kept as a view and must outlive the tape; the text is copied.
  nodes_.push_back({Kind::Input, -1, -1, name, text, 0});
  return static_cast<std::int32_t>(nodes_.size() - 1);
}

std::int32_t Tape::Coefficient(Coef k) {
  nodes_.push_back({Kind::Coefficient, -1, -1, k.name, {}, k.value});
  return static_cast<std::int32_t>(nodes_.size() - 1);
}

std::int32_t Tape::Literal(Real value) {
  nodes_.push_back({Kind::Literal, -1, -1, {}, {}, value});
  return static_cast<std::int32_t>(nodes_.size() - 1);
}

std::int32_t Tape::Operation(Kind kind, std::int32_t left, std::int32_t right) {
  // Operands are recorded before the operation that uses them, so child indices are smaller than
  // the node's own and Render's recursion ends.
  nodes_.push_back({kind, left, right, {}, {}, 0});
  return static_cast<std::int32_t>(nodes_.size() - 1);
}

void Tape::Render(std::int32_t index, bool substituted, DecimalSeparator separator, std::string& out) const {
  // A default Traced has node -1, which becomes a huge index here and makes at() throw
  // std::out_of_range.
  const Node& n = nodes_.at(static_cast<std::size_t>(index));
  switch (n.kind) {
    case Kind::Input:
      if (!substituted) {
        out += n.symbol;
      } else if (StartsWithSign(n.text)) {
        out += '(';
        out += n.text;
        out += ')';
      } else {
        out += n.text;
      }
      return;
    case Kind::Coefficient:
      // The coefficient constants are doubles, so narrowing restores the declared value and its
      // short digits, such as 0,00000264 for 2.64e-06. Printed at extended precision it could show
      // a longer tail.
      out += substituted ? PlainDecimal(static_cast<double>(n.number), separator) : std::string(n.symbol);
      return;
    case Kind::Literal: out += PlainDecimal(n.number, separator); return;
    default: break;
  }
  const int p = Precedence(n.kind);
  // The left operand needs brackets only when it binds less tightly: (a + b) × c has them, a / b ×
  // c does not.
  const bool left_brackets = Precedence(nodes_[static_cast<std::size_t>(n.left)].kind) < p;
  // A right operand of the same precedence was computed first: a + (b + c).
  const int right = Precedence(nodes_[static_cast<std::size_t>(n.right)].kind);
  // The storm runoff row of box 14 renders as PavedArea / 10000 × (QuarterPrecipitation × 3,3) ×
  // kPavedArea_Bod.
  const bool right_brackets = right < 3 && right <= p;
  if (left_brackets) out += '(';
  Render(n.left, substituted, separator, out);
  if (left_brackets) out += ')';
  out += Symbol(n.kind);
  if (right_brackets) out += '(';
  Render(n.right, substituted, separator, out);
  if (right_brackets) out += ')';
}

std::string Tape::Formula(std::int32_t node, DecimalSeparator separator) const {
  std::string out;
  Render(node, false, separator, out);
  return out;
}

std::string Tape::Substituted(std::int32_t node, DecimalSeparator separator) const {
  std::string out;
  Render(node, true, separator, out);
  return out;
}

// Callable only while a Scope is alive on this thread; outside one the pointer is null.
Tape& Tape::Current() noexcept { return *current_tape; }

// Saving the previous tape lets scopes nest, provided they end in reverse order.
Tape::Scope::Scope(Tape& tape) noexcept : previous_(current_tape) { current_tape = &tape; }
Tape::Scope::~Scope() { current_tape = previous_; }

Traced operator+(const Traced& a, const Traced& b) {
  return {a.value + b.value, Tape::Current().Operation(Tape::Kind::Add, a.node, b.node)};
}

Traced operator*(const Traced& a, const Traced& b) {
  return {a.value * b.value, Tape::Current().Operation(Tape::Kind::Mul, a.node, b.node)};
}

Traced operator*(const Traced& a, Coef k) {
  Tape& tape = Tape::Current();
  return {a.value * k.value, tape.Operation(Tape::Kind::Mul, a.node, tape.Coefficient(k))};
}

Traced operator*(const Traced& a, Real constant) {
  Tape& tape = Tape::Current();
  return {a.value * constant, tape.Operation(Tape::Kind::Mul, a.node, tape.Literal(constant))};
}

Traced operator/(const Traced& a, Real constant) {
  Tape& tape = Tape::Current();
  return {a.value / constant, tape.Operation(Tape::Kind::Div, a.node, tape.Literal(constant))};
}

// The conversion adds no node, so it does not appear in the formula.
Traced Exact(const TracedInt& v) { return {Exact(v.value), v.node}; }

TracedInt IntProduct(const TracedInt& a, const TracedInt& b) {
  // The operands are 32-bit inputs: the product cannot leave 64 bits.
  return {IntProduct(static_cast<std::int32_t>(a.value), static_cast<std::int32_t>(b.value)),
          Tape::Current().Operation(Tape::Kind::Mul, a.node, b.node)};
}

// As in IntProduct, the casts to 32 bits hold only for inputs; an earlier product or sum may be
// too wide.
TracedInt IntSum(const TracedInt& a, const TracedInt& b) {
  return {IntSum(static_cast<std::int32_t>(a.value), static_cast<std::int32_t>(b.value)),
          Tape::Current().Operation(Tape::Kind::Add, a.node, b.node)};
}

TracedReader::TracedReader(const InitialData& data, DecimalSeparator separator)
    : data_(data), texts_(data.Texts()), in_(texts_, separator) {
  // 0 is a valid node index, so -1 marks a field without a leaf.
  std::fill(std::begin(int_leaves_), std::end(int_leaves_), -1);
  std::fill(std::begin(real_leaves_), std::end(real_leaves_), -1);
}

std::int32_t TracedReader::Leaf(std::int32_t* leaves, Field f) {
  std::int32_t& leaf = leaves[BoxNumber(f)];
  // A field read again reuses its leaf. The index belongs to the tape of the first read, so a
  // reader must stay with one tape.
  if (leaf < 0) leaf = Tape::Current().Input(FieldInfoOf(f).name, data_.Get(f));
  return leaf;
}

TracedInt TracedReader::ReadInteger(Field f) {
  // Set before the conversion and cleared only after it succeeds: if it throws, Refused() still
  // names the field.
  reading_ = f;
  const std::int32_t v = in_.ReadInteger(f);
  reading_.reset();
  return {v, Leaf(int_leaves_, f)};
}

Traced TracedReader::ReadReal(Field f) {
  reading_ = f;
  const Real v = in_.ReadReal(f);
  reading_.reset();
  return {v, Leaf(real_leaves_, f)};
}

void ExplainWriter::Write(const Traced& result) {
  ExplainedResult& r = sheet_.results.at(next_);
  const Tape& tape = Tape::Current();
  r.formula = tape.Formula(result.node, separator_);
  r.substituted = tape.Substituted(result.node, separator_);
  const double value = ToResult(result);
  // A throw here leaves next_ unmoved, so Written() is the index of the result that overflowed.
  if (IsOverflow(value)) throw EOverflow();
  r.computed = true;
  r.value = value;
  r.text = FormatResult(value, separator_);
  ++next_;
}

}  // namespace eco::calc
