// The engine against the plain model in model.cpp, on random and hand-picked
// inputs. Any difference in the boxes written, their texts, their doubles
// (bit for bit) or the error that ends a run fails with the whole input.
//
// Knobs (environment): ECOCALC_DIFF_SEED overrides the seed,
// ECOCALC_DIFF_SCALE sets the factor on every random case count (default 1,
// 4 in an optimised build; e.g. 40 for a long hunt),
// ECOCALC_DIFF_THREADS sets the worker threads (2; a case never depends on it).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/conversions.h"
#include "calc/sheets.h"
#include "input/initial_data.h"
#include "input/totals.h"
#include "model.h"
#include "tests/engine/conversion_cases.h"

namespace {

using model::Texts;

// ---------------------------------------------------------------------------
// Knobs

std::uint64_t BaseSeed() {
  // Base 0 lets strtoull take decimal, 0x hex or leading-zero octal, so 0x10 is seed 16 and 010 is
  // seed 8. A text with no number in it gives seed 0, not the default.
  if (const char* s = std::getenv("ECOCALC_DIFF_SEED")) return std::strtoull(s, nullptr, 0);
  return 20240611;
}

// An optimised build runs four times as many cases in the same time.
#ifdef NDEBUG
constexpr double kBuildScale = 4.0;
#else
constexpr double kBuildScale = 1.0;
#endif

// The environment factor replaces kBuildScale instead of multiplying it: 60000 cases are 240000 in
// an optimised build, but 2400000 in either build with ECOCALC_DIFF_SCALE=40.
long Cases(long default_count) {
  double scale = kBuildScale;
  if (const char* s = std::getenv("ECOCALC_DIFF_SCALE")) scale = std::strtod(s, nullptr);
  const long n = static_cast<long>(static_cast<double>(default_count) * scale);
  // The product is cut to a whole number first, so 20000 x 0.00001 = 0.2 becomes 0 and then 1. A
  // scale that cannot be read counts as 0 and also ends here, so a test always compares something.
  return n < 1 ? 1 : n;
}

// ---------------------------------------------------------------------------
// Separators, as the model and the engine take them.

const std::vector<std::string>& Separators() {
  // TextGen draws its separator with Below(3), so the length of this list and that number must
  // change together. The third entry is two bytes long, which is why separators are handled as
  // strings and not as single characters. Worker threads share the list and only read it.
  static const std::vector<std::string> seps = {",", ".", "\xD9\xAB"};  // U+066B
  return seps;
}

// Where this is called inside a CatchEngine lambda, the throw becomes an ordinary recorded failure
// and shows up in the comparison. The formatting checks call it outside one, so they must be given
// separators that FromUtf8 accepts.
eco::DecimalSeparator EngineSeparator(const std::string& utf8) {
  const auto sep = eco::DecimalSeparator::FromUtf8(utf8);
  if (!sep) throw std::runtime_error("separator refused: " + utf8);
  return *sep;
}

// ---------------------------------------------------------------------------
// Printing

std::string Quote(const std::string& s) {
  // Escapes whatever is not printable ASCII, so that blanks, NUL bytes and multi-byte separators
  // can be told apart in a failure report: U+066B prints as \xD9\xAB.
  std::string out = "\"";
  // The bytes are taken as unsigned because a plain char may be negative: 0xD9 would then reach
  // %02X sign-extended as FFFFFFD9 and no longer fit the buffer below.
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    }
  }
  return out + "\"";
}

// Seventeen significant digits identify a double, and the bit pattern beside them also separates 0
// from -0 and one NaN from another. For 1.0 the text is 1 [3FF0000000000000].
std::string DoubleText(double d) {
  std::uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  char buf[96];
  std::snprintf(buf, sizeof buf, "%.17g [%016llX]", d, static_cast<unsigned long long>(bits));
  return buf;
}

// Assumes the x87 extended format in little-endian order: bytes 9 and 8 hold sign and exponent,
// bytes 7 to 0 the 64-bit significand. 1.0L prints as 1 [3FFF 8000000000000000]. Bytes past the
// tenth are padding and are not copied.
std::string LongDoubleText(long double v) {
  unsigned char b[10];
  std::memcpy(b, &v, 10);
  char buf[128];
  std::snprintf(buf, sizeof buf, "%.21Lg [%02X%02X %02X%02X%02X%02X%02X%02X%02X%02X]", v, b[9], b[8], b[7], b[6], b[5],
                b[4], b[3], b[2], b[1], b[0]);
  return buf;
}

// Texts is indexed by box number, so the loops here and below start at 1 and run to kBoxes
// inclusive; slot 0 belongs to no box.
std::string DescribeInputs(const Texts& texts, const std::string& sep) {
  std::ostringstream os;
  os << "separator " << Quote(sep) << "\n";
  for (int b = 1; b <= model::kBoxes; ++b) {
    os << "  Edit" << b << " " << model::FieldName(b) << " = " << Quote(texts[static_cast<std::size_t>(b)]) << "\n";
  }
  return os.str();
}

std::string DescribeFailure(const std::optional<model::Failure>& f) {
  if (!f) return "none";
  return f->type + " " + Quote(f->message);
}

// Rows are listed in the order they were written, followed by the error, so the report of a failed
// run still shows how far it got.
std::string DescribeOutcome(const model::Outcome& o) {
  std::ostringstream os;
  for (const auto& w : o.written)
    os << "    Edit" << w.box << " " << Quote(w.text) << " " << DoubleText(w.value) << "\n";
  os << "    error: " << DescribeFailure(o.failure) << "\n";
  return os.str();
}

// ---------------------------------------------------------------------------
// Running the engine on model-style inputs

eco::InitialData EngineData(const Texts& texts) {
  eco::InitialData data;
  // The model counts boxes from 1 and kFields counts from 0, so Edit1 is kFields[0].
  // FieldTableMatchesModel checks this pairing; if the table were reordered, texts would land in
  // the wrong fields here and in TextsOf.
  for (int b = 1; b <= model::kBoxes; ++b)
    data.Set(eco::kFields[static_cast<std::size_t>(b - 1)].field, texts[static_cast<std::size_t>(b)]);
  return data;
}

Texts TextsOf(const eco::InitialData& data) {
  Texts t;
  for (int b = 1; b <= model::kBoxes; ++b)
    t[static_cast<std::size_t>(b)] = data.Get(eco::kFields[static_cast<std::size_t>(b - 1)].field);
  return t;
}

// Collects the rows in the order the engine writes them. It keeps a reference to the caller's
// outcome, so that object must outlive the recorder, and rows written before an exception stay in
// it.
class Recorder final : public eco::ResultSink {
 public:
  explicit Recorder(model::Outcome& out) : out_(out) {}
  void Write(const eco::ResultRow& row, double value, const std::string& text) override {
    out_.written.push_back({eco::BoxNumber(row.box), value, text});
  }

 private:
  model::Outcome& out_;
};

// Turns an exception into a value that can be compared with the model's failure, type name and
// message included; nullopt means the call returned normally. Another standard exception gets a
// label of its own as its type, so it is reported with the input instead of ending the run.
template <typename Fn>
std::optional<model::Failure> CatchEngine(Fn&& fn) {
  try {
    fn();
  } catch (const eco::EngineError& e) {
    return model::Failure{e.TypeName(), e.Message()};
  } catch (const std::exception& e) {
    return model::Failure{"unexpected std::exception", e.what()};
  }
  return std::nullopt;
}

// The two enums are matched by name and not by cast, so the order of enumerators on either side
// does not matter. The return after the switch is reached only by a value that is none of the five
// enumerators.
eco::Sheet EngineSheet(model::Sheet s) {
  switch (s) {
    case model::Sheet::Air: return eco::Sheet::Air;
    case model::Sheet::Terrain: return eco::Sheet::Terrain;
    case model::Sheet::Storm: return eco::Sheet::Storm;
    case model::Sheet::Waste: return eco::Sheet::Waste;
    case model::Sheet::Combined: return eco::Sheet::Combined;
  }
  return eco::Sheet::Air;
}

eco::TotalGroup EngineGroup(model::Group g) {
  switch (g) {
    case model::Group::Vehicles: return eco::TotalGroup::Vehicles;
    case model::Group::Mileage: return eco::TotalGroup::Mileage;
    case model::Group::Area: return eco::TotalGroup::Area;
  }
  return eco::TotalGroup::Vehicles;
}

const char* SheetName(model::Sheet s) {
  switch (s) {
    case model::Sheet::Air: return "air";
    case model::Sheet::Terrain: return "terrain";
    case model::Sheet::Storm: return "storm";
    case model::Sheet::Waste: return "waste";
    case model::Sheet::Combined: return "combined";
  }
  return "?";
}

const char* GroupName(model::Group g) {
  switch (g) {
    case model::Group::Vehicles: return "vehicles";
    case model::Group::Mileage: return "mileage";
    case model::Group::Area: return "area";
  }
  return "?";
}

model::Outcome EngineRun(model::Sheet sheet, const Texts& texts, const std::string& sep) {
  model::Outcome out;
  const eco::InitialData data = EngineData(texts);
  Recorder rec(out);
  // The separator is converted inside the lambda so that a refusal is caught as well. Since rec
  // writes straight into out, a run that throws halfway returns both its rows and its failure.
  out.failure = CatchEngine([&] { eco::RunSheet(EngineSheet(sheet), data, EngineSeparator(sep), rec); });
  return out;
}

// Comparing bytes is stricter than ==: 0 and -0 count as different, and a NaN equals another with
// the same bits.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }
// Ten bytes are the whole extended value. The rest of the object is padding with unspecified
// contents, and comparing sizeof a bytes could report equal values as different.
bool SameBits(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }

// Empty when the two runs agree, else what differs.
std::string CompareOutcomes(const model::Outcome& engine, const model::Outcome& model) {
  std::ostringstream diff;
  // Walking to the longer length makes a missing or surplus row show up as a difference, not just
  // a wrong one.
  const std::size_t n = std::max(engine.written.size(), model.written.size());
  for (std::size_t i = 0; i < n; ++i) {
    // Once one side has run out, its later rows are missing too, so one line is enough and the
    // loop ends. Without the break, written[i] would be read past the end.
    if (i >= engine.written.size()) {
      diff << "  write #" << i + 1 << ": engine wrote nothing, model wrote Edit" << model.written[i].box << "\n";
      break;
    }
    if (i >= model.written.size()) {
      diff << "  write #" << i + 1 << ": model wrote nothing, engine wrote Edit" << engine.written[i].box << "\n";
      break;
    }
    const auto& e = engine.written[i];
    const auto& m = model.written[i];
    // The value is compared besides the text because the text is rounded: two doubles that differ
    // in the last bit usually print the same ten decimals, and the bit check still tells them
    // apart.
    if (e.box != m.box || e.text != m.text || !SameBits(e.value, m.value)) {
      diff << "  write #" << i + 1 << ": engine Edit" << e.box << " " << Quote(e.text) << " " << DoubleText(e.value)
           << "\n               model  Edit" << m.box << " " << Quote(m.text) << " " << DoubleText(m.value) << "\n";
    }
  }
  // Type and message are both part of a failure, so two runs that stop at the same row with
  // different messages still differ.
  if (engine.failure != model.failure) {
    diff << "  error: engine " << DescribeFailure(engine.failure) << "\n         model  "
         << DescribeFailure(model.failure) << "\n";
  }
  if (!diff.str().empty()) {
    return diff.str() + "  engine run:\n" + DescribeOutcome(engine) + "  model run:\n" + DescribeOutcome(model);
  }
  return "";
}

// Runs the same texts through both sides and returns an empty string when they agree. Otherwise
// the report carries both runs and the texts of all boxes, enough to rebuild the case by hand.
std::string CheckSheet(model::Sheet sheet, const Texts& texts, const std::string& sep) {
  const model::Outcome e = EngineRun(sheet, texts, sep);
  const model::Outcome m = model::RunSheet(sheet, texts, sep);
  const std::string d = CompareOutcomes(e, m);
  if (d.empty()) return "";
  return std::string("sheet ") + SheetName(sheet) + "\n" + d + "input:\n" + DescribeInputs(texts, sep);
}

// RecomputeTotal changes its data in place, so each side works on its own copy of the texts. All
// boxes are then compared, not just the total, because a run can also refill empty members with 0,
// and because the texts left behind by a failed run have to agree as well.
std::string CheckTotal(model::Group group, const Texts& texts, const std::string& sep) {
  eco::InitialData data = EngineData(texts);
  const auto engine_failure = CatchEngine([&] { eco::RecomputeTotal(data, EngineGroup(group), EngineSeparator(sep)); });
  const Texts engine_texts = TextsOf(data);
  Texts model_texts = texts;
  const auto model_failure = model::RecomputeTotal(group, model_texts, sep);

  std::ostringstream diff;
  for (int b = 1; b <= model::kBoxes; ++b) {
    const auto& et = engine_texts[static_cast<std::size_t>(b)];
    const auto& mt = model_texts[static_cast<std::size_t>(b)];
    if (et != mt)
      diff << "  Edit" << b << " " << model::FieldName(b) << ": engine " << Quote(et) << ", model " << Quote(mt)
           << "\n";
  }
  if (engine_failure != model_failure) {
    diff << "  error: engine " << DescribeFailure(engine_failure) << "\n         model  "
         << DescribeFailure(model_failure) << "\n";
  }
  if (diff.str().empty()) return "";
  return std::string("total ") + GroupName(group) + "\n" + diff.str() + "input:\n" + DescribeInputs(texts, sep);
}

// ---------------------------------------------------------------------------
// Random texts

class TextGen {
 public:
  TextGen(std::uint64_t seed, std::uint64_t kind, std::uint64_t index) {
    // Mixing after each step keeps the three numbers from cancelling out: a plain seed ^ kind ^
    // index would give kind 1, case 2 the same stream as kind 2, case 1.
    rng_.seed(Mix(Mix(Mix(seed) ^ kind) ^ index));
    // The separator and the two rates are drawn first and then stay fixed for the case. Adding,
    // removing or reordering a draw here shifts the texts that follow, so a reported seed, kind
    // and case number reproduces a failure only with the same generator code.
    sep_ = Separators()[Below(3)];
    // Each case has its own appetite for bad and huge texts, so that some
    // runs are clean to the last box and others fail early.
    const double refuse_rates[] = {0.0, 0.004, 0.015, 0.05};
    // Zero is listed twice, so half of the cases draw no text through the extreme branch of
    // Real(), and a quarter of them have a refusal rate of zero.
    const double extreme_rates[] = {0.0, 0.0, 0.01, 0.04};
    p_refuse_ = refuse_rates[Below(4)];
    p_extreme_ = extreme_rates[Below(4)];
  }

  // splitmix64: neighbouring case numbers give unrelated streams.
  static std::uint64_t Mix(std::uint64_t x) {
    // The additions and products wrap modulo 2^64, which is well defined for unsigned types and is
    // what the mixing relies on.
    x += 0x9E3779B97F4A7C15u;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9u;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBu;
    return x ^ (x >> 31);
  }

  const std::string& Sep() const { return sep_; }
  std::mt19937_64& Rng() { return rng_; }

  // The distribution includes both ends, hence n - 1. n must be at least 1, because 0 - 1 would
  // wrap to the whole 64-bit range.
  std::uint64_t Below(std::uint64_t n) { return std::uniform_int_distribution<std::uint64_t>(0, n - 1)(rng_); }
  std::int64_t Between(std::int64_t lo, std::int64_t hi) {
    return std::uniform_int_distribution<std::int64_t>(lo, hi)(rng_);
  }
  // The draw is never below 0, so a rate of 0 never holds. That is what keeps a case with
  // p_refuse_ 0 free of deliberate refusals in Int() and Real().
  bool Chance(double p) { return Uniform(0.0, 1.0) < p; }
  double Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }
  template <typename T>
  T Pick(const std::vector<T>& v) {
    return v[Below(v.size())];
  }

  // One of the texts, '#' standing for the separator.
  std::string PickText(std::initializer_list<std::string_view> texts) {
    // string_view carries its length, so an entry written with the sv suffix keeps an embedded
    // NUL, which a plain C string would lose. Each # grows to the full separator, which may be two
    // bytes.
    const std::string_view t = texts.begin()[Below(texts.size())];
    std::string out;
    for (char c : t) {
      if (c == '#') {
        out += sep_;
      } else {
        out += c;
      }
    }
    return out;
  }

  // With nonzero_first the number has exactly n significant digits; without it leading zeros may
  // appear. n = 0 gives an empty string.
  std::string Digits(int n, bool nonzero_first) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>('0' + (i == 0 && nonzero_first ? Between(1, 9) : Between(0, 9)));
    return s;
  }

  // A text meant for a field read as an integer.
  std::string Int() {
    // The refusal rate is applied twice, once for a known bad text and once for a text in the
    // style of a real. Real() may in turn produce a refused one.
    if (Chance(p_refuse_)) return RefusedInt();
    if (Chance(p_refuse_)) return Real();  // a fraction or exponent where an integer belongs
    // k is a percentage, and the limits below are cumulative: under 10 is a tenth of the texts, 10
    // to 44 is 35 in a hundred, and what passes k < 94 is the last six, the plain negatives.
    const int k = static_cast<int>(Below(100));
    if (k < 10) return "0";
    if (k < 45) return std::to_string(Between(0, 999));
    if (k < 55) return std::to_string(Between(1000, 99999));
    if (k < 72) {
      // random length, full 32-bit range
      std::int64_t v = std::stoll(Digits(static_cast<int>(Between(1, 10)), true));
      // Ten random digits can reach 9999999999, past the 32-bit limit. Such a value is drawn again
      // from the valid range, because texts beyond the limit belong to RefusedInt().
      if (v > 2147483647) v = Between(0, 2147483647);
      return (Chance(0.2) ? "-" : "") + std::to_string(v);
    }
    // Lands within 100 of either end of the 32-bit range while staying inside it, where a wrong
    // limit check or a wrong sign in the parser would show.
    if (k < 78) return std::to_string(Chance(0.5) ? 2147483647 - Between(0, 100) : -2147483648LL + Between(0, 100));
    if (k < 84) return Hex();
    if (k < 90) {
      const std::string body = std::to_string(Between(0, 99999));
      // Decorates one plain number in four ways. For 42 the results can be a text with leading
      // blanks, 00042, +42, or -0042.
      switch (Below(4)) {
        case 0: return std::string(static_cast<std::size_t>(Between(1, 3)), ' ') + body;
        case 1: return std::string(static_cast<std::size_t>(Between(1, 12)), '0') + body;
        case 2: return "+" + body;
        default: return "-" + std::string(static_cast<std::size_t>(Between(0, 2)), '0') + body;
      }
    }
    if (k < 94) return PickText({"-0", "+0", "00", "-1", "1", "+1", "0000000000000000000000042"});
    return "-" + std::to_string(Between(1, 99999));
  }

  // At most eight significant digits are used, so each value fits in 32 bits. FFFFFFFF and
  // 80000000 are in the fixed list because they set the top bit, where the reading as a signed
  // number matters.
  std::string Hex() {
    const std::string prefix = PickText({"$", "x", "X", "0x", "0X"});
    std::string digits;
    switch (Below(4)) {
      case 0: digits = PickText({"1F", "1f", "10", "7FFFFFFF", "FFFFFFFF", "80000000", "0", "00000000FF"}); break;
      default: {
        const int n = static_cast<int>(Between(1, 8));
        const char* hexd = "0123456789abcdefABCDEF";
        // The 22 characters are ten digits and the letters a to f in both cases, so the letters
        // come up more often than the digits.
        for (int i = 0; i < n; ++i) digits += hexd[Below(22)];
      }
    }
    return (Chance(0.1) ? "  " : "") + prefix + digits;
  }

  std::string RefusedInt() {
    using namespace std::string_view_literals;
    // The sv suffix is needed for the entry with a NUL, which would otherwise shrink to a plain 1.
    // Nothing here asserts that a text is refused: the check only demands that engine and model do
    // the same with it, message included.
    return PickText({""sv,           " "sv,          "abc"sv,  "1 000"sv,      "12 "sv,
                     "1#5"sv,        "1.5"sv,        "1,5"sv,  "2147483648"sv, "-2147483649"sv,
                     "4294967296"sv, "$100000000"sv, "-$10"sv, "+$10"sv,       "$"sv,
                     "0x"sv,         "x"sv,          "- 5"sv,  "1E3"sv,        "\t1"sv,
                     "+"sv,          "-"sv,          "0x1G"sv, "00x1"sv,       "99999999999999999999"sv,
                     "--1"sv,        "+-1"sv,        "1\0"sv,  "\xD9\xA1"sv,   "1e"sv});
  }

  std::string Extreme() {
    // The values gather round three limits: the largest double near 1.797E308, the largest
    // extended near 1.18973E4932, and the smallest extended subnormal near 3.6E-4951. 3E317 and
    // 3E318 are chosen for the storm sheet: times a row's coefficient of 6.6E-10 the first gives
    // 1.98E308 and overflows, while 2.343E-10 gives 7.03E307 and still fits.
    return PickText({"1E300",
                     "1E308",
                     "1#7976931348623157E308",
                     "1#8E308",
                     "1E309",
                     "1E400",
                     "1E4931",
                     "1#1E4932",
                     "1#18973149535723176E4932",
                     "1E4932",
                     "1E-4940",
                     "-1E4000",
                     "1E-320",
                     "4E-4951",
                     "1E-4999",
                     "2E-4950",
                     "1E3000",
                     "-1#5E4931",
                     "9E4931",
                     "1E0000000000000499",
                     "3E317",
                     "3E318",
                     "1E320",
                     "1E313"});
  }

  // Near the double limit, where some rows of a sheet overflow and others not.
  std::string NearDoubleLimit() {
    // Such a value is beyond a double for most of these exponents but well within the extended
    // range, so it can be read; whether a row overflows then depends on the size of its
    // coefficient.
    return std::to_string(Between(1, 9)) + sep_ + Digits(3, false) + "E" + std::to_string(Between(300, 330));
  }

  // Near the extended limit, where two or three members overflow a total.
  std::string NearExtendedLimit() {
    // Two members of 6E4931 add up to 1.2E4932, and so do three of 4E4931; both pass the limit of
    // about 1.18973E4932. With exponent 4932 a leading 4, 6 or 9 is already past it alone, and
    // mixed signs can bring a sum back into range.
    return (Chance(0.2) ? "-" : "") + PickText({"4", "6", "9", "1#1", "1#18973"}) + "E" +
           std::to_string(Between(4930, 4932));
  }

  // A text meant for a field read as a real.
  std::string Real() {
    if (Chance(p_refuse_)) return RefusedReal();
    // The second way to leave the usual range, used at the case's own rate: seven in ten come from
    // the fixed list, the rest are random values near the double limit.
    if (Chance(p_extreme_)) return Chance(0.7) ? Extreme() : NearDoubleLimit();
    const int k = static_cast<int>(Below(100));
    std::string body;
    if (k < 10) {
      body = "0";
    } else if (k < 30) {
      body = std::to_string(Between(0, 9999)) + sep_ + Digits(static_cast<int>(Between(1, 3)), false);
    } else if (k < 40) {
      body = std::to_string(Between(0, 1000000));
    } else if (k < 55) {
      // 10 to 12 significant digits: results land on all sides of the
      // tenth-digit rounding of the result text.
      const std::string d = Digits(static_cast<int>(Between(10, 12)), true);
      // The position runs from 0 to the full length, so the separator can stand before the first
      // digit or after the last one, as in ,1234567890 and 1234567890, under a comma.
      const std::size_t point = static_cast<std::size_t>(Between(0, static_cast<std::int64_t>(d.size())));
      body = d.substr(0, point) + sep_ + d.substr(point);
      if (point == 0 && Chance(0.5)) body = "0" + body;
    } else if (k < 65) {
      body = Digits(static_cast<int>(Between(1, 4)), true) +
             (Chance(0.7) ? sep_ + Digits(static_cast<int>(Between(1, 4)), false) : "");
      body += Chance(0.5) ? "E" : "e";
      const int sign = static_cast<int>(Below(3));
      body += sign == 0 ? "" : (sign == 1 ? "+" : "-");
      body += std::to_string(Between(0, 30));
    } else if (k < 70) {
      // An extended significand holds about 19 decimal digits. With 25 to 40 of them the parser
      // has to round, and the digits past the limit can decide the last bit.
      const std::string d = Digits(static_cast<int>(Between(25, 40)), Chance(0.8));
      const std::size_t point = static_cast<std::size_t>(Between(0, static_cast<std::int64_t>(d.size())));
      body = d.substr(0, point) + sep_ + d.substr(point);
    } else if (k < 74) {
      // The exponents run past both ends of the extended range: 5,00E4960 is too large for it and
      // 5,00E-4960 too small, while those nearer 300 can be held.
      body = Digits(static_cast<int>(Between(1, 3)), true) + sep_ + Digits(2, false) + "E" + (Chance(0.5) ? "-" : "") +
             std::to_string(Between(300, 4960));
    } else if (k < 80) {
      body = PickText(
          {"-0", "-#", "#", "#5", "5#", "1E", "1E+", "1e-", "+1", "-#0", "0#0000000000", "1E0500", "0000#25", "+#5E1"});
    } else if (k < 90) {
      body = std::to_string(Between(0, 99)) + sep_ + Digits(static_cast<int>(Between(1, 6)), false);
    } else {
      body = std::to_string(Between(1, 2147483647));
    }
    // Each branch above leaves at least one character, so body[0] exists. Looking at it first
    // prevents a double sign on texts such as -0 or +1.
    if (Chance(0.07) && body[0] != '-' && body[0] != '+') body = "-" + body;
    // Blanks go on after the sign, giving a blank and then -5. The other order would put the blank
    // between sign and digits, a form that RefusedReal() covers.
    if (Chance(0.03)) body = std::string(static_cast<std::size_t>(Between(1, 3)), ' ') + body;
    if (Chance(0.03)) body += std::string(static_cast<std::size_t>(Between(1, 3)), ' ');
    return body;
  }

  // '~' is a separator other than the current one.
  std::string RefusedReal() {
    using namespace std::string_view_literals;
    std::string t = PickText(
        {""sv,    " "sv,     "abc"sv,    "1 000"sv,   "1~5"sv,      "1E5000"sv, "1E-5000"sv, "1E0000000000000005000"sv,
         "E3"sv,  "1E3x"sv,  "inf"sv,    "nan"sv,     "INF"sv,      "0x10"sv,   "$10"sv,     "1#2#3"sv,
         "+-1"sv, "\t1"sv,   "1E4999"sv, "-1E4999"sv, "1#2E4932"sv, "1E 3"sv,   "1 E3"sv,    "--1"sv,
         "##"sv,  "1e+-3"sv, "-"sv,      "+"sv,       "- 1"sv,      "1\0"sv,    "1\xD9"sv,   "1E3#"sv});
    const std::size_t wrong = t.find('~');
    // Under a full stop the wrong separator is a comma, otherwise a full stop: 1~5 becomes 1,5 or
    // 1.5. One replacement is enough because no entry holds more than one mark.
    if (wrong != std::string::npos) t[wrong] = sep_ == "." ? ',' : '.';
    return t;
  }

  // Any text, for fields the run under test should not look at.
  std::string Any() {
    // Half of the texts are a plain 0. The two refused kinds are called directly, so they appear
    // even in a case whose refusal rate is 0.
    switch (Below(8)) {
      case 0: return RefusedReal();
      case 1: return RefusedInt();
      case 2: return Int();
      case 3: return Real();
      default: return "0";
    }
  }

 private:
  // The only state that changes after construction. Each helper advances it, so one extra draw
  // anywhere changes the later texts of the same case.
  std::mt19937_64 rng_;
  std::string sep_;
  double p_refuse_ = 0;
  double p_extreme_ = 0;
};

// How each input field is read somewhere; the generator follows it so that
// most texts are accepted.
enum class Reading { Integer, Real, Both, None };

Reading ReadingOf(int b) {
  using namespace model::box;
  switch (b) {
    case WorkedDays:
    case Headcount:
    case QuarterPrecipitation:
    case FoodStoreArea:
    case GoodsStoreArea:
    case WarehouseArea:
    case FluorescentLamps:
    case PetrolTrucks:
    case DieselTrucks:
    case Buses:
    case Cars:
    case Tractors:
    case Combines:
    case OtherMachines:
    case BusMileage: return Reading::Integer;
    // These mileages are read as a real for one row and as an integer for another. With 2,5 for
    // the cars, the waste sheet still writes Edit17 as 0,0000002350 and then stops with
    // EConvertError where a whole number is needed.
    case PetrolTruckMileage:
    case DieselTruckMileage:
    case CarMileage: return Reading::Both;
    case NaturalGas:
    case Firewood:
    case FuelOil:
    case StoveFuel:
    case Coal:
    case DieselFuel:
    case CalciumCarbide:
    case ElectrodesAno3Ano6:
    case Propane:
    case OilPaint:
    case Solvent:
    case Enamel:
    case PavedArea:
    case Concrete:
    case SandGravel:
    case Sand:
    case WoodMachines:
    case MetalMachines:
    case WoodMachineHours:
    case MetalMachineHours:
    case NitroPaint:
    case ElectrodesAno4: return Reading::Real;
    // Boxes not listed above, such as VehicleTotal or ParkingArea. SheetInputs gives them the
    // initial text half of the time and Any() otherwise, so a sheet that reads one by mistake is
    // likely to show it.
    default: return Reading::None;
  }
}

// Two inputs whose terms in one result (nearly) cancel: b = -a x ratio,
// ratio being the quotient of their coefficients there. What is left shows
// the rounding of every partial sum, so a term added out of order shows.
struct Cancellation {
  // Box numbers of the two inputs; AddCancellation overwrites both texts.
  int a, b;
  // Coefficient of a divided by that of b. For calcium carbide and propane it is 0.00879 / 0.015 =
  // 0.586, so a = 1 needs b = -0.586, and 0.015 x -0.586 takes away exactly the 0.00879 that a
  // added.
  double ratio;
  // Set where the texts have to be whole numbers that fit in 32 bits; otherwise a and b are
  // written as reals with an exponent.
  bool integer;
};

const std::vector<Cancellation>& Cancellations() {
  using namespace model::box;
  // A pair may appear several times with different ratios, because its coefficients differ from
  // one result to the next: natural gas and coal are listed for 301 and again for 703. A changed
  // coefficient in the model needs the matching ratio changed here, or the terms no longer cancel.
  static const std::vector<Cancellation> list = {
      {FuelOil, StoveFuel, 1, false},  // 301, 330, 337, 703, 2904
      {FuelOil, ElectrodesAno3Ano6, 1, false},  // 301
      {ElectrodesAno3Ano6, ElectrodesAno4, 1, false},  // 123
      {NaturalGas, Coal, 0.000103 / 0.00029, false},  // 301
      {Firewood, DieselFuel, 0.001 / 0.006, false},  // 301
      {CalciumCarbide, Propane, 0.00879 / 0.015, false},  // 301
      {FuelOil, DieselFuel, 0.001 / 4e-05, false},  // 328
      {Coal, Firewood, 0.00575 / 0.003, false},  // 330
      {DieselFuel, ElectrodesAno3Ano6, 0.078 / 0.0133, false},  // 337
      {NaturalGas, Coal, 5e-10 / 7e-08, false},  // 703
      {NitroPaint, Solvent, 8.4e-08 / 1.5e-05, false},  // 1042
      {Solvent, Enamel, 1.5e-05 / 3.14e-07, false},  // 1042
      {NitroPaint, Enamel, 6.8e-08 / 9.1e-09, false},  // 1119
      {OilPaint, Firewood, 3.4e-06 / 0.003, false},  // 2902
      {Enamel, NitroPaint, 1.95e-06 / 3.4e-07, false},  // 2902
      {Concrete, Sand, 4e-05 / 0.048, false},  // 2907
      {Sand, ElectrodesAno4, 0.048 / 0.0156, false},  // 2907
      {Concrete, SandGravel, 0.000102 / 0.0017, false},  // 2908
      {SandGravel, ElectrodesAno3Ano6, 0.0017 / 0.00075, false},  // 2908
      {PetrolTruckMileage, CarMileage, 0.00418 / 0.00094, false},  // lead batteries
      {DieselTrucks, Tractors, 1, true},  // vehicle sums
      {Tractors, Combines, 1, true},
      {Combines, OtherMachines, 1, true},
      {DieselTrucks, OtherMachines, 1, true},
      {Cars, DieselTrucks, 1.7808219178082191e-07 / 1.189041095890411e-06, true},  // 301
      {PetrolTrucks, Buses, 6.241095890410959e-05 / 5.832876712328767e-05, true},  // 337
      {PetrolTruckMileage, CarMileage, 0.0027 / 0.0006, true},  // battery acid
      {PetrolTruckMileage, CarMileage, 0.00992 / 0.00805, true},  // oil sludge
      {PetrolTruckMileage, CarMileage, 0.0191 / 0.0037, true},  // tyres
      {DieselTruckMileage, CarMileage, 0.0202 / 0.008, true},  // scrap metal
      {CarMileage, BusMileage, 0.00105 / 0.003, true},  // oily rags
  };
  return list;
}

void AddCancellation(TextGen& g, Texts& t) {
  const Cancellation c = g.Pick(Cancellations());
  std::string& a = t[static_cast<std::size_t>(c.a)];
  std::string& b = t[static_cast<std::size_t>(c.b)];
  if (c.integer) {
    // Keeps both numbers within 32 bits. For a ratio of 4.5 the limit on a is about 477218588, so
    // that b stays below 2147483647; for a ratio under 1 the limit is that of a itself.
    const double limit = 2147483647.0 / std::max(1.0, c.ratio);
    const std::int64_t va = g.Between(100000, static_cast<std::int64_t>(limit)) * (g.Chance(0.5) ? 1 : -1);
    a = std::to_string(va);
    // Rounding to a whole number leaves up to half a unit of b uncancelled. With a = 100000 and a
    // ratio of 4.5, b is -450000 and nothing is left.
    b = std::to_string(-std::llround(static_cast<double>(va) * c.ratio));
    return;
  }
  const std::string mantissa = g.Digits(12, true);
  const std::string exponent = std::to_string(g.Between(0, 25));
  const std::string sign = g.Chance(0.5) ? "-" : "";
  a = sign + mantissa.substr(0, 1) + g.Sep() + mantissa.substr(1) + "E" + exponent;
  // The twelve digits are read here as a whole number, which is 10^11 times the value written to a
  // with a separator after the first digit; the division restores it. Digits 123456789012 with
  // exponent 5 stand for 1.23456789012E5 in both places.
  const long double va = std::strtold((sign + mantissa + "e" + exponent).c_str(), nullptr) / 1e11L;
  // Four cases in ten aim at full cancellation. The others are off by up to one part in 100000,
  // which leaves a small remainder whose last digits depend on how the partial sums were rounded.
  const double ratio = g.Chance(0.4) ? c.ratio : c.ratio * (1 + g.Uniform(-1e-5, 1e-5));
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.17LE", -va * ratio);
  b = buf;
  // snprintf writes a full stop in the C locale, so it is replaced by the separator of this case;
  // otherwise most of these texts would be refused.
  const std::size_t point = b.find('.');
  if (point != std::string::npos) b.replace(point, 1, g.Sep());
}

// Fills each box whichever sheet is to run, so the fields a sheet should ignore carry random texts
// too.
Texts SheetInputs(TextGen& g) {
  Texts t = model::InitialTexts();
  for (int b = 1; b <= model::kBoxes; ++b) {
    std::string& s = t[static_cast<std::size_t>(b)];
    switch (ReadingOf(b)) {
      case Reading::Integer: s = g.Int(); break;
      case Reading::Real: s = g.Real(); break;
      // A text with a fraction ends a run at the first integer reading, so most of these are
      // integers, and the rows after that point are reached often enough.
      case Reading::Both: s = g.Chance(0.93) ? g.Int() : g.Real(); break;
      case Reading::None: s = g.Chance(0.5) ? std::string(model::InitialText(b)) : g.Any(); break;
    }
  }
  // Has to follow the loop, which would otherwise overwrite the two paired texts.
  if (g.Chance(0.2)) AddCancellation(g, t);
  return t;
}

std::vector<int> MembersOf(model::Group group) {
  switch (group) {
    case model::Group::Vehicles: return {41, 42, 43, 44, 45, 46, 47};
    case model::Group::Mileage: return {48, 49, 50, 51, 52, 53, 54};
    case model::Group::Area: return {17, 18, 19, 20, 21, 22, 23, 24};
  }
  return {};
}

int TotalOf(model::Group group) {
  switch (group) {
    case model::Group::Vehicles: return model::box::VehicleTotal;
    case model::Group::Mileage: return model::box::MileageTotal;
    case model::Group::Area: return model::box::TotalArea;
  }
  return 0;
}

// Starts from a full set of random boxes and then refills the members of the group, so a total
// that reads or changes a box outside its group can show up in CheckTotal.
Texts TotalInputs(TextGen& g, model::Group group) {
  Texts t = SheetInputs(g);
  if (g.Chance(0.3)) t[static_cast<std::size_t>(TotalOf(group))] = g.Any();  // overwritten, never read
  for (int b : MembersOf(group)) {
    std::string& s = t[static_cast<std::size_t>(b)];
    // Empty members are common here because recomputing a total replaces them with 0, a change to
    // the data that must happen on both sides even when a later member is refused.
    if (g.Chance(0.1)) {
      s = "";
    } else if (group == model::Group::Vehicles) {
      s = g.Int();
    } else if ((b == model::box::UnpavedArea || b == model::box::ParkingArea) && g.Chance(0.7)) {
      s = "0";  // hidden members keep their start-up text unless a test sets them
    } else if (g.Chance(0.05)) {
      // Rare for one member, but a group has seven or eight, so sums that overflow, or that come
      // back into range through a negative member, do occur.
      s = g.NearExtendedLimit();
    } else {
      s = g.Real();
    }
  }
  return t;
}

// ---------------------------------------------------------------------------
// Running many cases on two threads; each case depends only on its index.

struct Report {
  long cases = 0;
  long failures = 0;
  std::vector<std::string> details;  // the first few of each worker
};

// Limits what is printed, not what is counted: with two workers at most 16 cases are shown in
// full, while failures still holds the true number.
constexpr std::size_t kDetailedFailures = 8;

// Worker w takes cases w, w + workers, w + 2 x workers and so on. Each case builds its own
// generator from seed, kind and index, so the number of threads changes who runs a case but not
// its content. one_case must not let an exception escape, since that ends the whole process on a
// std::thread.
Report RunCases(std::uint64_t kind, long count, const std::function<std::string(TextGen&)>& one_case) {
  const std::uint64_t seed = BaseSeed();
  unsigned workers = 2;
  if (const char* s = std::getenv("ECOCALC_DIFF_THREADS"))
    workers = static_cast<unsigned>(std::max(1L, std::strtol(s, nullptr, 10)));
  // Sized once before the threads start and not resized after, so each worker can update its own
  // element without a lock.
  std::vector<Report> part(workers);
  std::vector<std::thread> threads;
  for (unsigned w = 0; w < workers; ++w) {
    // w is copied because the loop changes it while the thread runs. The rest is captured by
    // reference and stays alive until the joins below.
    threads.emplace_back([&, w] {
      for (long i = w; i < count; i += workers) {
        TextGen g(seed, kind, static_cast<std::uint64_t>(i));
        const std::string d = one_case(g);
        ++part[w].cases;
        if (!d.empty()) {
          ++part[w].failures;
          if (part[w].details.size() < kDetailedFailures) {
            // These three numbers are the arguments of TextGen, so they are all that is needed to
            // build the same case again.
            part[w].details.push_back("seed " + std::to_string(seed) + " kind " + std::to_string(kind) + " case " +
                                      std::to_string(i) + "\n" + d);
          }
        }
      }
    });
  }
  // The reports may be read only after the joins: until then the workers are still writing to
  // them.
  for (auto& t : threads) t.join();
  Report r;
  for (auto& p : part) {
    r.cases += p.cases;
    r.failures += p.failures;
    // Details are gathered worker by worker, so the printed cases are not in order of their
    // numbers.
    for (auto& d : p.details) r.details.push_back(std::move(d));
  }
  return r;
}

// Test failures are raised here, on the calling thread after the workers have finished; the
// workers themselves return only strings.
void ExpectNoDifferences(const Report& r) {
  for (const auto& d : r.details) ADD_FAILURE() << d;
  EXPECT_EQ(r.failures, 0) << r.failures << " of " << r.cases << " cases differ (seed " << BaseSeed() << ")";
  std::printf("[ differential ] %ld cases, %ld differ\n", r.cases, r.failures);
}

// kind selects the random stream and is printed with a failure. It has to differ between tests, or
// two of them would draw from the same streams; changing one gives that test a new set of cases.
// count is the number before Cases() scales it.
void RandomSheet(model::Sheet sheet, std::uint64_t kind, long count) {
  ExpectNoDifferences(
      RunCases(kind, Cases(count), [sheet](TextGen& g) { return CheckSheet(sheet, SheetInputs(g), g.Sep()); }));
}

void RandomTotal(model::Group group, std::uint64_t kind, long count) {
  // The separator is fixed when the generator is built, so it makes no difference whether g.Sep()
  // or the draws for the inputs are evaluated first.
  ExpectNoDifferences(
      RunCases(kind, Cases(count), [group](TextGen& g) { return CheckTotal(group, TotalInputs(g, group), g.Sep()); }));
}

// ---------------------------------------------------------------------------
// Whole runs on random inputs

TEST(Differential, AirSheet) { RandomSheet(model::Sheet::Air, 1, 60000); }
TEST(Differential, TerrainSheet) { RandomSheet(model::Sheet::Terrain, 2, 30000); }
TEST(Differential, StormSheet) { RandomSheet(model::Sheet::Storm, 3, 35000); }
TEST(Differential, WasteSheet) { RandomSheet(model::Sheet::Waste, 4, 50000); }
TEST(Differential, CombinedSheet) { RandomSheet(model::Sheet::Combined, 5, 40000); }
TEST(Differential, VehicleTotal) { RandomTotal(model::Group::Vehicles, 6, 25000); }
TEST(Differential, MileageTotal) { RandomTotal(model::Group::Mileage, 7, 30000); }
TEST(Differential, AreaTotal) { RandomTotal(model::Group::Area, 8, 30000); }

// ---------------------------------------------------------------------------
// The conversions on their own, over wider ranges than the sheets reach.

std::string CheckParseInteger(const std::string& text) {
  std::int32_t ev = 0, mv = 0;
  const auto ef = CatchEngine([&] { ev = eco::ParseInteger(text); });
  std::optional<model::Failure> mf;
  try {
    mv = model::ParseInteger(text);
  } catch (const model::ModelError& e) {
    mf = e.failure;
  }
  // Agreement means the same failure on both sides, or none and equal values. After a failure ev
  // and mv are not compared, since neither holds a result.
  if (ef == mf && (ef || ev == mv)) return "";
  return "ParseInteger(" + Quote(text) + "): engine " + (ef ? DescribeFailure(ef) : std::to_string(ev)) + ", model " +
         (mf ? DescribeFailure(mf) : std::to_string(mv));
}

std::string CheckParseReal(const std::string& text, const std::string& sep) {
  long double ev = 0, mv = 0;
  // The engine's real is turned into a long double so that it can be compared with the model's.
  // The separator is converted inside the lambda too, so a refusal there is reported with the
  // text.
  const auto ef = CatchEngine([&] { ev = eco::ToLongDouble(eco::ParseReal(text, EngineSeparator(sep))); });
  std::optional<model::Failure> mf;
  try {
    mv = model::ParseReal(text, sep);
  } catch (const model::ModelError& e) {
    mf = e.failure;
  }
  // The comparison is by bits, so a parser that returns 0 for a text the other side reads as -0 is
  // reported.
  if (ef == mf && (ef || SameBits(ev, mv))) return "";
  return "ParseReal(" + Quote(text) + ", " + Quote(sep) + "): engine " +
         (ef ? DescribeFailure(ef) : LongDoubleText(ev)) + ", model " + (mf ? DescribeFailure(mf) : LongDoubleText(mv));
}

std::string CheckFormatResult(double v, const std::string& sep) {
  const std::string e = eco::FormatResult(v, EngineSeparator(sep));
  const std::string m = model::FormatResult(v, sep);
  if (e == m) return "";
  return "FormatResult(" + DoubleText(v) + ", " + Quote(sep) + "): engine " + Quote(e) + ", model " + Quote(m);
}

std::string CheckFormatReal(long double v, const std::string& sep) {
  const std::string e = eco::FormatReal(eco::FromLongDouble(v), EngineSeparator(sep));
  const std::string m = model::FormatReal(v, sep);
  if (e == m) return "";
  return "FormatReal(" + LongDoubleText(v) + ", " + Quote(sep) + "): engine " + Quote(e) + ", model " + Quote(m);
}

// A finite long double from raw fields: normal (explicit integer bit set)
// or, with biased exponent 0, subnormal.
long double MakeLongDouble(bool negative, unsigned biased_exponent, std::uint64_t significand) {
  // The extended format stores the leading bit of the significand explicitly. Exponent 0 needs it
  // clear for a subnormal, any other exponent needs it set; the remaining combinations are not
  // ordinary numbers, and the formatters are not meant to see them.
  if (biased_exponent == 0) {
    significand &= ~(std::uint64_t{1} << 63);
  } else {
    significand |= std::uint64_t{1} << 63;
  }
  // Sixteen zeroed bytes cover the value and its padding, so the copy of sizeof v bytes below
  // reads nothing unset.
  unsigned char b[16] = {};
  std::memcpy(b, &significand, 8);
  // Sign in bit 15, exponent below it. Exponent 16383 with significand 0 gives 3FFF and a set top
  // bit, which is 1.0. 32767 would mean infinity or NaN, so callers stop at 32766.
  const unsigned top = (negative ? 0x8000u : 0u) | (biased_exponent & 0x7FFFu);
  b[8] = static_cast<unsigned char>(top & 0xFF);
  b[9] = static_cast<unsigned char>(top >> 8);
  long double v;
  std::memcpy(&v, b, sizeof v);
  return v;
}

// Values next to a decimal rounding edge: d1..dn 5 x 10^e, and a few ulps
// either side of it.
long double NearDecimalEdge(TextGen& g, int digits, int exp_lo, int exp_hi) {
  // With three digits and exponent -4 the text may be 1235e-4, or 0.1235, which lies halfway
  // between 0.123 and 0.124 when rounded to three digits.
  const std::string text = g.Digits(digits, true) + "5e" + std::to_string(g.Between(exp_lo, exp_hi));
  long double v = std::strtold(text.c_str(), nullptr);
  const int steps = static_cast<int>(g.Between(-3, 3));
  // Each step moves to the neighbouring extended value, so up to three lie between the result and
  // the edge; steps = 0 leaves the value nearest to the edge itself.
  for (int i = 0; i < std::abs(steps); ++i) v = std::nextafter(v, steps > 0 ? HUGE_VALL : -HUGE_VALL);
  return g.Chance(0.5) ? -v : v;
}

using U128 = unsigned __int128;

// The standard library has no to_string for 128-bit integers. The do loop runs at least once, so
// zero gives the text 0 and not an empty one.
std::string U128Text(U128 v) {
  std::string s;
  do {
    s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
    v /= 10;
  } while (v != 0);
  return s;
}

// There is no overflow check. The largest products formed from it, a 65-bit number times 5^27,
// stay just below 2^128.
U128 Pow(U128 base, int n) {
  U128 p = 1;
  for (int i = 0; i < n; ++i) p *= base;
  return p;
}

// A value M x 2^-j (M odd, below 2^bits) whose decimal expansion has exactly
// `digits` significant digits, the last a 5: an exact tie one digit earlier.
std::optional<long double> ExactTie(TextGen& g, int digits, int j, int bits) {
  // M x 2^-j equals M x 5^j x 10^-j, so the decimal digits of the value are those of M x 5^j. For
  // digits = 2 and j = 1, M runs from 2 to 19, and M = 3 gives 15, that is 1.5. An odd M times a
  // power of five ends in 5.
  const U128 p5 = Pow(5, j);
  // The lower bound is rounded up and the upper one down, so that M x 5^j has neither fewer nor
  // more digits than asked for.
  const U128 lo = (Pow(10, digits - 1) + p5 - 1) / p5;
  U128 hi = (Pow(10, digits) - 1) / p5;
  // M must fit in the significand of the target type, 53 bits for a double and 64 for an extended;
  // beyond that the conversion would round and the tie would be lost.
  hi = std::min(hi, (U128{1} << bits) - 1);
  // Some pairs have no solution: 5^11 is 48828125, eight digits, so with j = 11 no M gives seven
  // digits or fewer. The callers then fall back to 0.5.
  if (lo > hi) return std::nullopt;
  // lo is at least 1 and hi is below 2^64, so the number of candidates fits in 64 bits and is not
  // zero.
  U128 m = lo + static_cast<U128>(g.Rng()() % static_cast<std::uint64_t>(hi - lo + 1));
  const U128 step = j == 0 ? 10 : 2;  // with j = 0 the tie needs M itself to end in 5
  const U128 want = j == 0 ? 5 : 1;
  while (m % step != want && m < hi) ++m;
  // The search above only moves upwards and may reach hi without finding a suitable M.
  if (m % step != want) return std::nullopt;
  // Exact, since M fits in 64 bits and scaling by a power of two changes just the exponent.
  const long double v = std::ldexp(static_cast<long double>(static_cast<std::uint64_t>(m)), -j);
  return g.Chance(0.5) ? -v : v;
}

// A text for an exact midpoint between two neighbouring extended values
// (an odd 65-bit integer times a power of two), or one just beside it.
std::string MidpointText(TextGen& g) {
  // Bit 64 and bit 0 are both set, the 63 bits between are random. An extended value holds 64
  // significant bits, so n - 1 and n + 1 are neighbours there and n lies exactly between them.
  const U128 n = (U128{1} << 64) + 2 * static_cast<U128>(g.Rng()() >> 1) + 1;
  std::string digits;
  int decimals = 0;
  if (g.Chance(0.5)) {
    // Writing n x 5^d with d decimals gives n / 2^d, still a midpoint. 27 is the largest d for
    // which the product fits in 128 bits.
    decimals = static_cast<int>(g.Between(0, 27));
    digits = U128Text(n * Pow(5, decimals));
  } else {
    // Shifting multiplies by a power of two and keeps the midpoint; 65 bits and a shift of 62 need
    // 127.
    digits = U128Text(n << g.Between(0, 62));
  }
  switch (g.Below(4)) {
    case 0:  // a little above
      // Thirteen more digits and thirteen more decimals leave the size of the value alone and lift
      // it just past the midpoint, so a parser that drops the tail rounds the wrong way.
      digits += "0000000000001";
      decimals += 13;
      break;
    case 1: {  // a little below
      // Takes one unit off the last digit, borrowing through trailing zeros as on paper: 1200
      // becomes 1199.
      std::size_t i = digits.size();
      while (i > 0 && digits[i - 1] == '0') digits[--i] = '9';
      if (i > 0) --digits[i - 1];
      break;
    }
    default: break;
  }
  const std::string sign = g.Chance(0.3) ? "-" : "";
  if (g.Chance(0.3)) {  // the same value as 0,ddd...E+k
    // Moving the point to the front is made up for by the exponent: digits 1234 with one decimal
    // are 123.4, written as 0,1234E3.
    return sign + "0" + g.Sep() + digits + "E" + std::to_string(static_cast<long>(digits.size()) - decimals);
  }
  // The value is at least 2^64 / 2^27, or 137438953472, so some digits always remain before the
  // separator.
  const std::size_t int_len = digits.size() - static_cast<std::size_t>(decimals);
  if (decimals == 0) return sign + digits;
  return sign + digits.substr(0, int_len) + g.Sep() + digits.substr(int_len);
}

TEST(Differential, ParseIntegerTexts) {
  ExpectNoDifferences(RunCases(11, Cases(60000), [](TextGen& g) {
    // A quarter of the texts are meant to be refused and a quarter are written for real fields;
    // those two kinds do not wait for the case's refusal rate.
    switch (g.Below(4)) {
      case 0: return CheckParseInteger(g.RefusedInt());
      case 1: return CheckParseInteger(g.Real());
      default: return CheckParseInteger(g.Int());
    }
  }));
}

TEST(Differential, ParseRealTexts) {
  ExpectNoDifferences(RunCases(12, Cases(60000), [](TextGen& g) {
    // The four special kinds take a sixth each and ordinary reals the remaining third.
    switch (g.Below(6)) {
      case 0: return CheckParseReal(g.RefusedReal(), g.Sep());
      case 1: return CheckParseReal(g.Extreme(), g.Sep());
      case 2: return CheckParseReal(g.Int(), g.Sep());
      case 3: return CheckParseReal(MidpointText(g), g.Sep());
      default: return CheckParseReal(g.Real(), g.Sep());
    }
  }));
}

TEST(Differential, FormatResultValues) {
  ExpectNoDifferences(RunCases(13, Cases(60000), [](TextGen& g) {
    double v;
    std::optional<long double> tie;
    switch (g.Below(5)) {
      case 4:  // exact ties: at the tenth digit, the tenth decimal, the eighteenth digit
        switch (g.Below(3)) {
          // Eleven significant digits ending in 5 put the tie at the tenth digit. The limit of 53
          // bits makes the later conversion to double exact.
          case 0: tie = ExactTie(g, 11, static_cast<int>(g.Between(0, 10)), 53); break;
          // With j = 11 the value has exactly eleven decimals and the last is a 5, so the tie is
          // at the tenth decimal whatever the number of significant digits.
          case 1: tie = ExactTie(g, static_cast<int>(g.Between(1, 11)), 11, 53); break;
          // j starts at 3 because M is below 2^53: times 25 that stays under 10^18 and cannot give
          // nineteen digits, while times 125 it can.
          default: tie = ExactTie(g, 19, static_cast<int>(g.Between(3, 27)), 53); break;
        }
        v = tie ? static_cast<double>(*tie) : 0.5;
        break;
      case 0: {  // any finite double
        std::uint64_t bits;
        do {
          // An exponent field of all ones means infinity or NaN. Such patterns are drawn again, so
          // the formatters get finite values.
          bits = g.Rng()();
        } while (((bits >> 52) & 0x7FF) == 0x7FF);
        std::memcpy(&v, &bits, sizeof v);
        break;
      }
      case 1:  // tenth-digit rounding edges and the switch at 1E10
        v = static_cast<double>(NearDecimalEdge(g, static_cast<int>(g.Between(1, 10)), -22, 3));
        break;
      case 2:  // eighteenth-digit edges feed the second rounding
        v = static_cast<double>(NearDecimalEdge(g, static_cast<int>(g.Between(11, 17)), -30, 0));
        break;
      default:
        // Whole numbers up to 2^53 are exact in a double, and scaling by 2^-90 to 2^40 spreads
        // them over the range in which results are written with fixed decimals and beyond it.
        v = std::ldexp(static_cast<double>(g.Between(-(1LL << 53), 1LL << 53)), static_cast<int>(g.Between(-90, 40)));
    }
    return CheckFormatResult(v, g.Sep());
  }));
}

TEST(Differential, FormatRealValues) {
  ExpectNoDifferences(RunCases(14, Cases(60000), [](TextGen& g) {
    long double v;
    std::optional<long double> tie;
    switch (g.Below(5)) {
      case 4:  // exact ties at the fifteenth and at the eighteenth digit
        // Sixteen digits tie at the fifteenth and nineteen at the eighteenth. Here M may use the
        // 64 bits of an extended value, since nothing is narrowed to double.
        tie = ExactTie(g, g.Chance(0.5) ? 16 : 19, static_cast<int>(g.Between(0, 27)), 64);
        v = tie ? *tie : 0.5L;
        break;
      case 0:
        // One case in ten is subnormal; the others take any exponent of a normal number and so
        // cover the whole extended range.
        v = MakeLongDouble(g.Chance(0.5), g.Chance(0.1) ? 0u : static_cast<unsigned>(g.Between(1, 32766)), g.Rng()());
        break;
      case 1:
        // 16383 is the exponent bias, so these values lie between about 2^-80 and 2^81, which the
        // full range above would rarely hit.
        v = MakeLongDouble(g.Chance(0.5), static_cast<unsigned>(g.Between(16383 - 80, 16383 + 80)), g.Rng()());
        break;
      case 2:  // fifteenth-digit edges, and the switches at 1E15 and 1E-4
        v = NearDecimalEdge(g, static_cast<int>(g.Between(1, 17)), -25, 10);
        break;
      default:
        v = std::ldexp(static_cast<long double>(g.Between(-(1LL << 62), 1LL << 62)),
                       static_cast<int>(g.Between(-70, 10)));
    }
    return CheckFormatReal(v, g.Sep());
  }));
}

TEST(Differential, FormatIntegerValues) {
  ExpectNoDifferences(RunCases(15, Cases(20000), [](TextGen& g) {
    // Half of the numbers use all 64 bits, half are small enough for short texts and small
    // negatives to turn up.
    const std::int64_t v = g.Chance(0.5) ? static_cast<std::int64_t>(g.Rng()()) : g.Between(-100000, 100000);
    const std::string e = eco::FormatInteger(v);
    const std::string m = model::FormatInteger(v);
    return e == m ? std::string()
                  : "FormatInteger(" + std::to_string(v) + "): engine " + Quote(e) + ", model " + Quote(m);
  }));
}

// ---------------------------------------------------------------------------
// The record layout the two sides agree on.

TEST(Differential, FieldTableMatchesModel) {
  // EngineData and TextsOf rely on this pairing of box b with kFields[b - 1]. If this test fails,
  // look here first: differences reported by the other tests may come from the table and not from
  // the arithmetic.
  for (int b = 1; b <= model::kBoxes; ++b) {
    const auto& info = eco::kFields[static_cast<std::size_t>(b - 1)];
    EXPECT_EQ(eco::BoxNumber(info.field), b);
    EXPECT_EQ(info.box, "Edit" + std::to_string(b));
    EXPECT_EQ(info.name, model::FieldName(b));
    EXPECT_EQ(info.initial, model::InitialText(b));
  }
  EXPECT_EQ(TextsOf(eco::InitialData()), model::InitialTexts());
}

// ---------------------------------------------------------------------------
// Hand-picked cases: known results, limits, and the failures that decide
// which boxes are written. Each runs on both sides; `expect` pins a few
// texts (result boxes for a sheet, fields for a total) so that the model
// itself is held to known figures.

struct Regression {
  const char* name;
  // Exactly one of sheet and group is set. HandPickedCases tests sheet and otherwise dereferences
  // group without asking.
  std::optional<model::Sheet> sheet;
  std::optional<model::Group> group;
  std::string sep;
  // Box number and text, laid over the initial texts; a box not named here keeps its start-up
  // text.
  std::vector<std::pair<int, std::string>> inputs;
  // May be filled in for a case that fails: it then pins what had been written before the error,
  // or the texts a failed total leaves behind.
  std::vector<std::pair<int, std::string>> expect;
  // Pins the type alone. The message is covered by the comparison of the two sides.
  std::string expect_error;  // "" none, else the error type
};

constexpr auto Air = model::Sheet::Air;
constexpr auto Terrain = model::Sheet::Terrain;
constexpr auto Storm = model::Sheet::Storm;
constexpr auto Waste = model::Sheet::Waste;
constexpr auto Combined = model::Sheet::Combined;
constexpr auto Vehicles = model::Group::Vehicles;
constexpr auto Mileage = model::Group::Mileage;
constexpr auto Area = model::Group::Area;

const std::vector<Regression>& Regressions() {
  using namespace model::box;
  // The literal is split because \0 followed directly by 1 would be read as one octal escape. The
  // length 3 is given because the constructor would otherwise stop at the NUL.
  const std::string nul_text(
      "7\0"
      "1",
      3);
  // Figures can be checked by hand: 250 days x 12 people = 3000, and at 0,00000264 each Edit7 is
  // 0,0079200000. Of the total cases, the ones with a bad precipitation or lamp count fail
  // although neither is added to the area, which shows that both are still converted; the huge
  // precipitation leaves the total at 1E4932.
  static const std::vector<Regression> cases = {
      // terrain
      {"terrain defaults", Terrain, {}, ",", {}, {{7, "0,0000000000"}, {12, "0,0000000000"}}, ""},
      {"terrain 250 x 12",
       Terrain,
       {},
       ",",
       {{WorkedDays, "250"}, {Headcount, "12"}},
       {{7, "0,0079200000"},
        {8, "0,0024600000"},
        {9, "0,0031500000"},
        {10, "0,0089100000"},
        {11, "0,0742500000"},
        {12, "0,0643500000"}},
       ""},
      {"terrain coefficients",
       Terrain,
       {},
       ".",
       {{WorkedDays, "1"}, {Headcount, "1"}},
       {{7, "0.0000026400"}, {12, "0.0000214500"}},
       ""},
      {"terrain product beyond 32 bits",
       Terrain,
       {},
       ",",
       {{WorkedDays, "2147483647"}, {Headcount, "2147483647"}},
       {{7, "1,217485108E13"}},
       ""},
      {"terrain most negative product",
       Terrain,
       {},
       ",",
       {{WorkedDays, "-2147483648"}, {Headcount, "-2147483648"}},
       {},
       ""},
      {"terrain hex inputs", Terrain, {}, ",", {{WorkedDays, "$FFFFFFFF"}, {Headcount, "0X7fffffff"}}, {}, ""},
      {"terrain empty headcount", Terrain, {}, ",", {{WorkedDays, "abc"}, {Headcount, ""}}, {}, "EConvertError"},
      {"terrain text with NUL", Terrain, {}, ",", {{WorkedDays, nul_text}}, {}, "EConvertError"},
      {"terrain trailing blank", Terrain, {}, ",", {{WorkedDays, "12 "}}, {}, "EConvertError"},
      // storm runoff
      {"storm 10000 m2, 100 mm",
       Storm,
       {},
       ",",
       {{PavedArea, "10000"}, {QuarterPrecipitation, "100"}},
       {{13, "0,0000181500"}, {14, "0,0002343000"}, {15, "0,0006600000"}},
       ""},
      {"storm 1 m2, 1 mm",
       Storm,
       {},
       "\xD9\xAB",
       {{PavedArea, "1"}, {QuarterPrecipitation, "1"}},
       {{13,
         "0\xD9\xAB"
         "0000000000"}},
       ""},
      {"storm fraction in precipitation",
       Storm,
       {},
       ",",
       {{PavedArea, "junk"}, {QuarterPrecipitation, "2,5"}},
       {},
       "EConvertError"},
      {"storm overflow in row 3 only",
       Storm,
       {},
       ",",
       {{PavedArea, "3E317"}, {QuarterPrecipitation, "1"}},
       {},
       "EOverflow"},
      {"storm overflow in rows 2 and 3",
       Storm,
       {},
       ",",
       {{PavedArea, "3E318"}, {QuarterPrecipitation, "1"}},
       {},
       "EOverflow"},
      {"storm overflow in every row",
       Storm,
       {},
       ",",
       {{PavedArea, "1E320"}, {QuarterPrecipitation, "1"}},
       {},
       "EOverflow"},
      {"storm extended overflow",
       Storm,
       {},
       ",",
       {{PavedArea, "1,1E4932"}, {QuarterPrecipitation, "2147483647"}},
       {},
       "EOverflow"},
      {"storm negative zero area",
       Storm,
       {},
       ",",
       {{PavedArea, "-,"}, {QuarterPrecipitation, "-5"}},
       {{13, "0,0000000000"}},
       ""},
      {"storm subnormal area", Storm, {}, ".", {{PavedArea, "1E-4940"}, {QuarterPrecipitation, "7"}}, {}, ""},
      // waste
      {"waste lamps", Waste, {}, ",", {{WorkedDays, "250"}, {FluorescentLamps, "40"}}, {{16, "0,0010600000"}}, ""},
      {"waste mileages",
       Waste,
       {},
       ",",
       {{PetrolTruckMileage, "10000"}, {DieselTruckMileage, "20000"}, {CarMileage, "50000"}, {BusMileage, "30000"}},
       {{17, "0,0211700000"},
        {18, "0,0139200000"},
        {19, "0,0937400000"},
        {20, "0,0207900000"},
        {21, "0,1277000000"},
        {23, "0,0047000000"},
        {24, "0,1792000000"}},
       ""},
      {"waste rubbish",
       Waste,
       {},
       ",",
       {{WorkedDays, "131"}, {Headcount, "10"}, {WarehouseArea, "100"}, {FoodStoreArea, "50"}, {GoodsStoreArea, "40"}},
       {{22, "1,9500000000"}, {25, "3,0000000000"}, {26, "0,6000000000"}},
       ""},
      {"waste fractional car mileage", Waste, {}, ",", {{CarMileage, "2,5"}}, {{17, "0,0000002350"}}, "EConvertError"},
      {"waste fractional bus mileage", Waste, {}, ",", {{BusMileage, "2,5"}}, {}, "EConvertError"},
      {"waste fractional warehouse", Waste, {}, ",", {{WarehouseArea, "1,5"}}, {}, "EConvertError"},
      {"waste bad food store", Waste, {}, ",", {{FoodStoreArea, "x"}, {GoodsStoreArea, "y"}}, {}, "EConvertError"},
      {"waste lorry sum beyond 32 bits",
       Waste,
       {},
       ",",
       {{PetrolTruckMileage, "2147483647"}, {DieselTruckMileage, "2147483647"}},
       {},
       ""},
      {"waste products beyond 32 bits",
       Waste,
       {},
       ",",
       {{WorkedDays, "-2147483648"},
        {FluorescentLamps, "2147483647"},
        {Headcount, "65536"},
        {WarehouseArea, "65536"},
        {FoodStoreArea, "-2147483648"},
        {GoodsStoreArea, "3"}},
       {},
       ""},
      {"waste huge real mileage", Waste, {}, ",", {{CarMileage, "1E4000"}}, {}, "EOverflow"},
      {"waste lorry real sum overflows",
       Waste,
       {},
       ",",
       {{PetrolTruckMileage, "1,1E4932"}, {DieselTruckMileage, "1,1E4932"}},
       {},
       "EOverflow"},
      {"waste exponent mileage", Waste, {}, ".", {{DieselTruckMileage, "1E3"}}, {}, "EConvertError"},
      {"waste bad bus mileage before the row 2 overflow",
       Waste,
       {},
       ",",
       {{CarMileage, "1E4000"}, {BusMileage, "2,5"}},
       {{16, "0,0000000000"}},
       "EConvertError"},
      {"waste negative zero mileages",
       Waste,
       {},
       ",",
       {{CarMileage, "-0"}, {PetrolTruckMileage, "-,"}},
       {},
       "EConvertError"},
      // air emissions
      {"air worked example",
       Air,
       {},
       ",",
       {{WorkedDays, "250"},
        {Cars, "4"},
        {DieselTrucks, "2"},
        {PetrolTrucks, "3"},
        {Buses, "1"},
        {Tractors, "5"},
        {Combines, "2"},
        {OtherMachines, "1"},
        {NaturalGas, "12,5"},
        {FuelOil, "3"},
        {StoveFuel, "1,5"},
        {Coal, "20"},
        {Firewood, "4"},
        {DieselFuel, "10"},
        {ElectrodesAno3Ano6, "0,2"},
        {ElectrodesAno4, "0,1"},
        {CalciumCarbide, "0,05"},
        {Propane, "30"},
        {Enamel, "40"},
        {OilPaint, "25"},
        {Solvent, "15"},
        {NitroPaint, "0,3"},
        {Concrete, "100"},
        {SandGravel, "50"},
        {Sand, "20"},
        {WoodMachines, "3"},
        {WoodMachineHours, "1200"},
        {MetalMachines, "2"},
        {MetalMachineHours, "800"}},
       {{1, "0,5329057671"},
        {2, "0,0041527397"},
        {3, "0,3416833219"},
        {4, "1,2322339730"},
        {7, "0,0000016391"},
        {8, "0,0111047945"},
        {12, "0,0001980000"},
        {21, "0,0121631020"},
        {22, "0,9655600000"},
        {24, "0,0160100000"},
        {25, "5,7600000000"},
        {26, "0,0001840000"}},
       ""},
      {"air one car a year",
       Air,
       {},
       ",",
       {{WorkedDays, "365"}, {Cars, "1"}},
       {{1, "0,0000650000"}, {4, "0,0057800000"}, {8, "0,0006650000"}},
       ""},
      {"air buses",
       Air,
       {},
       ",",
       {{WorkedDays, "100"}, {Buses, "10"}},
       {{1, "0,0018356164"}, {4, "0,0583287671"}, {8, "0,0000000000"}},
       ""},
      {"air machine hours",
       Air,
       {},
       ",",
       {{MetalMachines, "1"}, {MetalMachineHours, "12"}},
       {{24, "0,0000960000"}},
       ""},
      {"air bad solvent", Air, {}, ",", {{Solvent, "1.5"}}, {}, "EConvertError"},
      {"air bad wood hours", Air, {}, ",", {{WoodMachineHours, ""}}, {}, "EConvertError"},
      {"air fractional tractors", Air, {}, ",", {{Tractors, "1,5"}}, {}, "EConvertError"},
      {"air natural gas overflows 301", Air, {}, ",", {{NaturalGas, "1E313"}}, {}, "EOverflow"},
      {"air machine product overflows",
       Air,
       {},
       ",",
       {{MetalMachines, "1E3000"}, {MetalMachineHours, "1E3000"}},
       {},
       "EOverflow"},
      {"air sand overflows 2907 only", Air, {}, ",", {{Sand, "5E309"}}, {}, "EOverflow"},
      {"air huge count, no hours",
       Air,
       {},
       ",",
       {{WoodMachines, "1E4932"}, {WoodMachineHours, "0"}},
       {{25, "0,0000000000"}},
       ""},
      {"air result just below the double limit", Air, {}, ",", {{Sand, "3,745E309"}}, {{22, "1,7976E308"}}, ""},
      {"air full 32-bit counts",
       Air,
       {},
       ",",
       {{WorkedDays, "2147483647"},
        {Cars, "2147483647"},
        {DieselTrucks, "-2147483648"},
        {PetrolTrucks, "$7FFFFFFF"},
        {Buses, "x80000000"},
        {Tractors, "2147483647"},
        {Combines, "2147483647"},
        {OtherMachines, "2147483647"}},
       {},
       ""},
      // combined
      {"combined one of each a year",
       Combined,
       {},
       ",",
       {{WorkedDays, "365"}, {Cars, "1"}, {DieselTrucks, "1"}, {PetrolTrucks, "1"}, {Buses, "1"}},
       {{1, "0,0015190000"},
        {2, "0,0003840000"},
        {3, "0,0003088000"},
        {4, "0,0513170000"},
        {5, "0,0000000541"},
        {6, "0,0047160000"}},
       ""},
      {"combined rubbish",
       Combined,
       {},
       ",",
       {{WorkedDays, "365"}, {Headcount, "10"}, {FoodStoreArea, "50"}, {GoodsStoreArea, "40"}},
       {{22, "0,4000000000"}, {25, "6,0000000000"}, {26, "1,2000000000"}},
       ""},
      {"combined fractional car mileage", Combined, {}, ",", {{CarMileage, "2,5"}}, {}, "EConvertError"},
      {"combined bad buses", Combined, {}, ",", {{Buses, "1,0"}}, {}, "EConvertError"},
      {"combined bad goods store", Combined, {}, ",", {{GoodsStoreArea, "1e2"}}, {}, "EConvertError"},
      {"combined ignores tractors", Combined, {}, ",", {{Tractors, "junk"}, {PavedArea, "junk"}}, {}, ""},
      // totals
      {"vehicles 1 to 7",
       {},
       Vehicles,
       ",",
       {{PetrolTrucks, "1"},
        {DieselTrucks, "2"},
        {Buses, "3"},
        {Cars, "4"},
        {Tractors, "5"},
        {Combines, "6"},
        {OtherMachines, "7"}},
       {{VehicleTotal, "28"}},
       ""},
      {"vehicles beyond 32 bits",
       {},
       Vehicles,
       ",",
       {{PetrolTrucks, "2147483647"}, {DieselTrucks, "2147483647"}, {Buses, "$7FFFFFFF"}},
       {{VehicleTotal, "6442450941"}},
       ""},
      {"vehicles refill and fail",
       {},
       Vehicles,
       ",",
       {{PetrolTrucks, ""}, {Buses, ""}, {Cars, "1,5"}, {VehicleTotal, "9"}},
       {{PetrolTrucks, "0"}, {Buses, "0"}, {VehicleTotal, "0"}},
       "EConvertError"},
      {"vehicles blanks are not empty", {}, Vehicles, ",", {{Cars, "  "}}, {{VehicleTotal, "0"}}, "EConvertError"},
      {"mileage 1500", {}, Mileage, ",", {{CarMileage, "1500"}}, {{MileageTotal, "1500"}}, ""},
      {"mileage fractions",
       {},
       Mileage,
       ",",
       {{CarMileage, "0,1"}, {BusMileage, "0,2"}, {TractorMileage, ""}},
       {{MileageTotal, "0,3"}, {TractorMileage, "0"}},
       ""},
      {"mileage beyond double range", {}, Mileage, ",", {{CarMileage, "1E400"}}, {{MileageTotal, "1E400"}}, ""},
      {"mileage overflows",
       {},
       Mileage,
       ",",
       {{PetrolTruckMileage, "1E4932"}, {DieselTruckMileage, "1E4932"}},
       {{MileageTotal, "0"}},
       "EOverflow"},
      {"mileage overflow before a bad text",
       {},
       Mileage,
       ",",
       {{PetrolTruckMileage, "1E4932"}, {DieselTruckMileage, "1E4932"}, {BusMileage, "bad"}},
       {},
       "EOverflow"},
      {"area adds six members",
       {},
       Area,
       ",",
       {{PavedArea, "100"}, {QuarterPrecipitation, "50"}, {FluorescentLamps, "10"}},
       {{TotalArea, "100"}},
       ""},
      {"area shops and store",
       {},
       Area,
       "\xD9\xAB",
       {{FoodStoreArea,
         "1\xD9\xAB"
         "5"},
        {GoodsStoreArea, "2"},
        {WarehouseArea,
         "0\xD9\xAB"
         "25"}},
       {{TotalArea,
         "3\xD9\xAB"
         "75"}},
       ""},
      {"area bad precipitation",
       {},
       Area,
       ",",
       {{PavedArea, "5"}, {QuarterPrecipitation, "x"}},
       {{TotalArea, "0"}},
       "EConvertError"},
      {"area bad lamp count",
       {},
       Area,
       ",",
       {{PavedArea, "5"}, {FluorescentLamps, "1 000"}},
       {{TotalArea, "0"}},
       "EConvertError"},
      {"area huge precipitation not added",
       {},
       Area,
       ",",
       {{PavedArea, "1E4932"}, {QuarterPrecipitation, "1E4932"}},
       {{TotalArea, "1E4932"}},
       ""},
      {"area overflow",
       {},
       Area,
       ",",
       {{PavedArea, "1E4932"}, {WarehouseArea, "1E4932"}},
       {{TotalArea, "0"}},
       "EOverflow"},
      {"area overflow before bad lamps",
       {},
       Area,
       ",",
       {{PavedArea, "1E4932"}, {FoodStoreArea, "1E4932"}, {FluorescentLamps, "bad"}},
       {},
       "EOverflow"},
      {"area tiny sum",
       {},
       Area,
       ",",
       {{PavedArea, "1E-4940"}, {GoodsStoreArea, "0,0001"}},
       {{TotalArea, "0,0001"}},
       ""},
      {"area hidden members summed",
       {},
       Area,
       ".",
       {{UnpavedArea, "7"}, {ParkingArea, "8.5"}},
       {{TotalArea, "15.5"}},
       ""},
  };
  return cases;
}

TEST(Differential, HandPickedCases) {
  for (const Regression& c : Regressions()) {
    SCOPED_TRACE(c.name);
    Texts texts = model::InitialTexts();
    for (const auto& [b, t] : c.inputs) texts[static_cast<std::size_t>(b)] = t;
    if (c.sheet) {
      // Two steps hold both sides to the figures: this one demands that engine and model agree,
      // the ones below that the model gives the expected texts.
      EXPECT_EQ(CheckSheet(*c.sheet, texts, c.sep), "");
      const model::Outcome m = model::RunSheet(*c.sheet, texts, c.sep);
      EXPECT_EQ(m.failure ? m.failure->type : "", c.expect_error);
      for (const auto& [b, want] : c.expect) {
        // A box that was never written would pass unnoticed if just the rows present were checked,
        // so each expected box must be found.
        bool found = false;
        for (const auto& w : m.written) {
          if (w.box == b) {
            EXPECT_EQ(w.text, want) << "Edit" << b;
            found = true;
          }
        }
        EXPECT_TRUE(found) << "Edit" << b << " not written";
      }
    } else {
      EXPECT_EQ(CheckTotal(*c.group, texts, c.sep), "");
      // The model changes the texts it is given, so it works on a copy.
      Texts after = texts;
      const auto f = model::RecomputeTotal(*c.group, after, c.sep);
      EXPECT_EQ(f ? f->type : "", c.expect_error);
      // Checked after a failure as well. With petrol lorries and buses empty, cars at 1,5 and an
      // old total of 9, the run ends in EConvertError but leaves 0 in both empty boxes and in the
      // total.
      for (const auto& [b, want] : c.expect) EXPECT_EQ(after[static_cast<std::size_t>(b)], want) << "Edit" << b;
    }
  }
}

// The conversions' known answers (tests/data/conversions.tsv), on both
// sides: the model against the expected result, the engine against the model.
class KnownAnswer : public ::testing::TestWithParam<eco::ConversionCase> {};

// Picks the conversion by the name in the row; a name that matches none of the first four is
// treated as FormatInteger.
TEST_P(KnownAnswer, ModelAndEngine) {
  const eco::ConversionCase& c = GetParam();
  const std::string& sep = c.separator;
  if (c.conversion == "ParseInteger") {
    try {
      const std::int32_t v = model::ParseInteger(c.text);
      // If the model accepts a text that the row says is refused, this line fails and the value is
      // not compared, since such a row has no expected number.
      EXPECT_FALSE(c.Refused()) << "model accepted it as " << v;
      if (!c.Refused()) {
        EXPECT_EQ(v, c.integer);
      }
    } catch (const model::ModelError& e) {
      // A refusal by the model ends up here, and its message must match the row word for word.
      EXPECT_EQ(e.failure.message, c.message);
      EXPECT_EQ(e.failure.type, "EConvertError");
    }
    // Runs whatever the outcome above, so the engine is held to the model for refused texts too.
    EXPECT_EQ(CheckParseInteger(c.text), "");
  } else if (c.conversion == "ParseReal") {
    try {
      const long double v = model::ParseReal(c.text, sep);
      EXPECT_FALSE(c.Refused()) << "model accepted it as " << LongDoubleText(v);
      if (!c.Refused()) {
        // Bits and not ==, so the sign of a zero counts as part of the known answer.
        EXPECT_TRUE(SameBits(v, c.value)) << LongDoubleText(v) << ", expected " << LongDoubleText(c.value);
      }
    } catch (const model::ModelError& e) {
      EXPECT_EQ(e.failure.message, c.message);
      EXPECT_EQ(e.failure.type, "EConvertError");
    }
    EXPECT_EQ(CheckParseReal(c.text, sep), "");
  } else if (c.conversion == "FormatResult") {
    // The row keeps its value as a long double, while FormatResult takes a double, so it is
    // narrowed first, the same way for both sides.
    EXPECT_EQ(model::FormatResult(static_cast<double>(c.value), sep), c.text);
    EXPECT_EQ(CheckFormatResult(static_cast<double>(c.value), sep), "");
  } else if (c.conversion == "FormatReal") {
    EXPECT_EQ(model::FormatReal(c.value, sep), c.text);
    EXPECT_EQ(CheckFormatReal(c.value, sep), "");
  } else {
    EXPECT_EQ(model::FormatInteger(c.integer), c.text);
    // The engine is checked against the expected text directly, as this conversion has no check
    // function of its own.
    EXPECT_EQ(eco::FormatInteger(c.integer), c.text);
  }
}

// The rows are loaded while the tests are being registered, before any of them runs. gtest needs
// each TestName() to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(File, KnownAnswer, ::testing::ValuesIn(eco::LoadConversionCases()),
                         [](const auto& info) { return info.param.TestName(); });

}  // namespace
