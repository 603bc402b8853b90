// Conversions allocate nothing on the heap but the result string itself
// (and a short result text fits in the string's own buffer).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>

#include "app/conversions.h"
#include "calc/sheets.h"
#include "input/initial_data.h"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  ++g_allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace eco {
namespace {

template <typename Fn>
long AllocationsOf(Fn&& fn) {
  const long before = g_allocations.load();
  fn();
  return g_allocations.load() - before;
}

const DecimalSeparator kComma(',');

TEST(Allocations, ParsingAllocatesNothing) {
  const std::string texts[] = {"250",
                               "12,5",
                               "0,05",
                               "  2,5E-2  ",
                               "1E300",
                               "1E-4000",
                               "3,14159265358979323846264338327950288",
                               "0," + std::string(20000, '7')};
  for (const std::string& t : texts) {
    EXPECT_EQ(AllocationsOf([&] { (void)ParseReal(t, kComma); }), 0) << t.substr(0, 40);
  }
  EXPECT_EQ(AllocationsOf([] { (void)ParseInteger("$7FFFFFFF"); }), 0);
}

TEST(Allocations, FormattingAllocatesOnlyTheResult) {
  // Short texts live in the string itself; longer ones need one block.
  for (double v : {0.0, 0.5329057671232876, 5.76, 1.639098808e-06, -2.5, 1e-300}) {
    EXPECT_EQ(AllocationsOf([&] { (void)FormatResult(v, kComma); }), 0) << v;
  }
  EXPECT_LE(AllocationsOf([] { (void)FormatResult(1234567.891, kComma); }), 1);
  EXPECT_LE(AllocationsOf([] { (void)FormatResult(1.7976931348623157e308, kComma); }), 1);
  EXPECT_EQ(AllocationsOf([] { (void)FormatReal(FromLongDouble(1500.25L), kComma); }), 0);
  EXPECT_LE(AllocationsOf([] { (void)FormatReal(FromLongDouble(1e-4000L), kComma); }), 1);
}

TEST(Allocations, APressAllocatesOnlyItsTexts) {
  InitialData data;
  data.Set(Field::WorkedDays, "250");
  data.Set(Field::NaturalGas, "12,5");
  struct Sink final : ResultSink {
    void Write(const ResultRow&, double, const std::string&) override {}
  } sink;
  EXPECT_EQ(AllocationsOf([&] { RunSheet(Sheet::Air, data, kComma, sink); }), 0);
}

// Batch mode's road: long result texts (a mass of millions of tonnes takes
// more than a string holds in itself) written in place, the inputs viewed
// where they lie.
TEST(Allocations, APressWrittenInPlaceAllocatesNothing) {
  EXPECT_EQ(AllocationsOf([] {
              char room[kResultTextRoom];
              (void)WriteResult(-1.7976931348623157e308, kComma, room);
              (void)WriteResult(1234567.891, kComma, room);
            }),
            0);
  InitialData data;
  data.Set(Field::WorkedDays, "250");
  data.Set(Field::NaturalGas, "1E9");
  const std::array<std::string_view, kFieldCount> texts = data.Texts();
  struct Sink final : ResultSink {
    void Write(const ResultRow&, double, const std::string&) override { ++strings; }
    void WriteNumber(const ResultRow&, double value, DecimalSeparator separator) override {
      longest = std::max(longest, WriteResult(value, separator, room));
    }
    char room[kResultTextRoom];
    std::size_t longest = 0;
    int strings = 0;
  } sink;
  EXPECT_EQ(AllocationsOf([&] { RunSheet(Sheet::Air, texts, kComma, sink); }), 0);
  EXPECT_GT(sink.longest, 15u);
  EXPECT_EQ(sink.strings, 0);
}

}  // namespace
}  // namespace eco
