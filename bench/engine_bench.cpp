// Engine benchmarks, each next to the C library routine a plain build would
// call, so that ratios can be read from one run on a noisy machine.
#include <benchmark/benchmark.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/conversions.h"
#include "calc/explain.h"
#include "app/number_formatting.h"
#include "app/number_parsing.h"
#include "calc/sheets.h"
#include "input/initial_data.h"
#include "input/totals.h"

namespace {

using eco::DecimalSeparator;

// The engine's texts in this file are written with this comma. The C library reads the decimal
// point of the current locale, which is "." in the "C" locale a program starts in, hence the
// separate lists with a point.
const DecimalSeparator kComma(',');
const DecimalSeparator kPoint('.');

// Typical box texts: what operators type.
const std::vector<std::string> kIntegerTexts = {"250", "12", "0", "1500", "4", "30000", "131", "2147483647"};
// Must match kShortRealsC entry by entry, or the ratio between the two parsers compares different
// work.
const std::vector<std::string> kShortReals = {"12,5", "3", "0,05", "1200", "0,2", "100", "15", "0,3"};
const std::vector<std::string> kShortRealsC = {"12.5", "3", "0.05", "1200", "0.2", "100", "15", "0.3"};
// 36 and 30 significant digits: more than a 64-bit integer can hold (20 at most), so the mantissa
// cannot simply be gathered in one.
const std::vector<std::string> kLongReals = {"3,14159265358979323846264338327950288",
                                             "0,000123456789012345678901234567890"};
// The same numbers as kLongReals for strtold, digit for digit.
const std::vector<std::string> kLongRealsC = {"3.14159265358979323846264338327950288",
                                              "0.000123456789012345678901234567890"};
// Negative, large and comma-free forms: 2,5E-2 is 0.025, while 1,5E300 is near the upper end of a
// double's range.
const std::vector<std::string> kExponentReals = {"2,5E-2", "1,5E300", "7E-12", "1E10"};
const std::vector<std::string> kExponentRealsC = {"2.5E-2", "1.5E300", "7E-12", "1E10"};
// Typical results: small tonnages with ten decimals.
const std::vector<double> kResults = {
    0.5329057671232876, 0.004152739726027397, 1.639098808219178e-06, 5.76, 0.0001500384, 1.232233973, 0.00066,
    12345.678};

// Shared loop of the parsing and formatting benchmarks: it hands fn one index per iteration, so
// the reported time is an average over the list. n must be at least 1, since fn(0) runs before any
// check.
template <typename Fn>
void Cycle(benchmark::State& state, std::size_t n, Fn&& fn) {
  std::size_t i = 0;
  for (auto _ : state) {
    fn(i);
    // Wraps by comparison, which keeps a division out of the timed loop. With n = 4 the indices
    // run 0, 1, 2, 3, 0.
    i = i + 1 == n ? 0 : i + 1;
  }
  // One iteration is one call of fn, so the items per second in the output are calls per second.
  state.SetItemsProcessed(state.iterations());
}

void BM_ParseInteger(benchmark::State& s) {
  // The result is otherwise unused; DoNotOptimize keeps the compiler from dropping the call. The
  // list goes up to 2147483647, the largest 32-bit signed integer.
  Cycle(s, kIntegerTexts.size(), [](std::size_t i) { benchmark::DoNotOptimize(eco::ParseInteger(kIntegerTexts[i])); });
}
void BM_strtol(benchmark::State& s) {
  Cycle(s, kIntegerTexts.size(), [](std::size_t i) {
    // strtol stores here where it stopped reading. The position is not checked, so the time is
    // that of the conversion alone.
    char* end;
    benchmark::DoNotOptimize(std::strtol(kIntegerTexts[i].c_str(), &end, 10));
  });
}

// Body of the ParseReal benchmarks. The texts must use a comma, because kComma is passed for each
// of them.
void RealBench(benchmark::State& s, const std::vector<std::string>& texts) {
  Cycle(s, texts.size(), [&](std::size_t i) { benchmark::DoNotOptimize(eco::ParseReal(texts[i], kComma)); });
}
// Counterpart of RealBench for the C library: pass it the lists ending in C. Given "12,5" in the
// "C" locale, strtold would stop at the comma and return 12, timing a shorter job.
void StrtoldBench(benchmark::State& s, const std::vector<std::string>& texts) {
  Cycle(s, texts.size(), [&](std::size_t i) {
    char* end;
    benchmark::DoNotOptimize(std::strtold(texts[i].c_str(), &end));
  });
}
void BM_ParseReal_Short(benchmark::State& s) { RealBench(s, kShortReals); }
// The route every text took before short ones got their own.
void BM_ParseReal_Short_General(benchmark::State& s) {
  // Uses the list of BM_ParseReal_Short, so the difference between the two times comes from the
  // route and not from the texts.
  Cycle(s, kShortReals.size(),
        [&](std::size_t i) { benchmark::DoNotOptimize(eco::detail::ParseRealGeneral(kShortReals[i], kComma)); });
}
void BM_strtold_Short(benchmark::State& s) { StrtoldBench(s, kShortRealsC); }
void BM_ParseReal_LongMantissa(benchmark::State& s) { RealBench(s, kLongReals); }
void BM_strtold_LongMantissa(benchmark::State& s) { StrtoldBench(s, kLongRealsC); }
void BM_ParseReal_Exponent(benchmark::State& s) { RealBench(s, kExponentReals); }
void BM_strtold_Exponent(benchmark::State& s) { StrtoldBench(s, kExponentRealsC); }

// Times the call together with the making and destruction of the value it returns.
void BM_FormatResult(benchmark::State& s) {
  Cycle(s, kResults.size(), [](std::size_t i) { benchmark::DoNotOptimize(eco::FormatResult(kResults[i], kComma)); });
}
// The general route alone: exact expansion of any magnitude, plain division.
void BM_FormatResult_General(benchmark::State& s) {
  // The values of BM_FormatResult again; compare the two to see what FormatResult gains over its
  // general route.
  Cycle(s, kResults.size(),
        [](std::size_t i) { benchmark::DoNotOptimize(eco::detail::FormatResultGeneral(kResults[i], kComma)); });
}
void BM_FormatReal_General(benchmark::State& s) {
  Cycle(s, kResults.size(), [](std::size_t i) {
    // The doubles are converted to eco::Extended inside the timed body, here and in BM_FormatReal,
    // so that cost is in both and cancels out of their comparison.
    benchmark::DoNotOptimize(eco::detail::FormatRealGeneral(eco::Extended(kResults[i]), kComma));
  });
}
void BM_FormatReal(benchmark::State& s) {
  Cycle(s, kResults.size(),
        [](std::size_t i) { benchmark::DoNotOptimize(eco::FormatReal(eco::Extended(kResults[i]), kComma)); });
}
// The C yardstick for the formatting benchmarks: 18 significant digits in exponent form. A value
// such as 0.5329057671232876 gives 23 characters, well within the 64 bytes of buf.
void BM_snprintf_17Le(benchmark::State& s) {
  Cycle(s, kResults.size(), [](std::size_t i) {
    char buf[64];
    benchmark::DoNotOptimize(std::snprintf(buf, sizeof buf, "%.17Le", static_cast<long double>(kResults[i])));
    // Building a string adds the cost of handing the text out as an object, which a bare snprintf
    // into a stack buffer would leave out.
    benchmark::DoNotOptimize(std::string(buf));
  });
}

// A filled-in set of input texts shared by the sheet, explanation and total benchmarks. Fractions
// are written with a comma ("12,5"), so the data has to be read with kComma.
eco::InitialData WorkedExample() {
  eco::InitialData d;
  const std::pair<const char*, const char*> in[] = {{"WorkedDays", "250"},
                                                    {"Cars", "4"},
                                                    {"DieselTrucks", "2"},
                                                    {"PetrolTrucks", "3"},
                                                    {"Buses", "1"},
                                                    {"Tractors", "5"},
                                                    {"Combines", "2"},
                                                    {"OtherMachines", "1"},
                                                    {"NaturalGas", "12,5"},
                                                    {"FuelOil", "3"},
                                                    {"StoveFuel", "1,5"},
                                                    {"Coal", "20"},
                                                    {"Firewood", "4"},
                                                    {"DieselFuel", "10"},
                                                    {"ElectrodesAno3Ano6", "0,2"},
                                                    {"ElectrodesAno4", "0,1"},
                                                    {"CalciumCarbide", "0,05"},
                                                    {"Propane", "30"},
                                                    {"Enamel", "40"},
                                                    {"OilPaint", "25"},
                                                    {"Solvent", "15"},
                                                    {"NitroPaint", "0,3"},
                                                    {"Concrete", "100"},
                                                    {"SandGravel", "50"},
                                                    {"Sand", "20"},
                                                    {"WoodMachines", "3"},
                                                    {"WoodMachineHours", "1200"},
                                                    {"MetalMachines", "2"},
                                                    {"MetalMachineHours", "800"},
                                                    {"Headcount", "12"},
                                                    {"PavedArea", "10000"},
                                                    {"QuarterPrecipitation", "100"},
                                                    {"FluorescentLamps", "40"},
                                                    {"PetrolTruckMileage", "10000"},
                                                    {"DieselTruckMileage", "20000"},
                                                    {"CarMileage", "50000"},
                                                    {"BusMileage", "30000"},
                                                    {"WarehouseArea", "100"},
                                                    {"FoodStoreArea", "50"},
                                                    {"GoodsStoreArea", "40"}};
  // The result of FindField is dereferenced unchecked: a name added to the list above must be one
  // that FindField knows.
  for (auto [name, text] : in) d.Set(*eco::FindField(name), text);
  return d;
}

// A sink that does next to nothing, so that BM_Sheet times the sheet and not the storing of its
// results. bytes is not reset between runs and grows over the whole benchmark.
struct CountingSink final : eco::ResultSink {
  std::size_t bytes = 0;
  void Write(const eco::ResultRow&, double, const std::string& text) override { bytes += text.size(); }
};

// One iteration is one complete run of the sheet, from the input texts to the result texts. Data
// and sink are built before the loop and stay out of the time.
void BM_Sheet(benchmark::State& s, eco::Sheet sheet) {
  const eco::InitialData data = WorkedExample();
  CountingSink sink;
  for (auto _ : s) eco::RunSheet(sheet, data, kComma, sink);
  // Makes the sum count as used, so the additions in Write cannot be optimised away.
  benchmark::DoNotOptimize(sink.bytes);
  s.SetItemsProcessed(s.iterations());
}

// The same press with every result explained, as the report runs it.
void BM_Explain(benchmark::State& s, eco::Sheet sheet) {
  const eco::InitialData data = WorkedExample();
  // The explanation is returned instead of going to a sink, so its construction and destruction
  // are timed as well. The input is that of BM_Sheet, which makes the two comparable for the same
  // sheet.
  for (auto _ : s) benchmark::DoNotOptimize(eco::ExplainSheet(sheet, data, kComma));
  s.SetItemsProcessed(s.iterations());
}

// The data is not const here and one object serves all iterations: anything a call writes into it
// is still there for the next. Timings after the first iteration are thus of a repeated
// recomputation.
void BM_RecomputeTotal(benchmark::State& s, eco::TotalGroup group) {
  eco::InitialData data = WorkedExample();
  for (auto _ : s) eco::RecomputeTotal(data, group, kComma);
  s.SetItemsProcessed(s.iterations());
}

}  // namespace

// Benchmarks run in the order of registration. Keep a C routine next to its engine counterpart, so
// that both meet similar load on the machine.
BENCHMARK(BM_ParseInteger);
BENCHMARK(BM_strtol);
BENCHMARK(BM_ParseReal_Short);
BENCHMARK(BM_ParseReal_Short_General);
BENCHMARK(BM_strtold_Short);
BENCHMARK(BM_ParseReal_LongMantissa);
BENCHMARK(BM_strtold_LongMantissa);
BENCHMARK(BM_ParseReal_Exponent);
BENCHMARK(BM_strtold_Exponent);
BENCHMARK(BM_FormatResult);
BENCHMARK(BM_FormatResult_General);
BENCHMARK(BM_FormatReal);
BENCHMARK(BM_FormatReal_General);
BENCHMARK(BM_snprintf_17Le);
// BENCHMARK_CAPTURE passes the last argument on to the function and appends the middle one to the
// name: this one is listed as BM_Sheet/air, which is also what a filter matches.
BENCHMARK_CAPTURE(BM_Sheet, air, eco::Sheet::Air);
BENCHMARK_CAPTURE(BM_Sheet, terrain, eco::Sheet::Terrain);
BENCHMARK_CAPTURE(BM_Sheet, storm, eco::Sheet::Storm);
BENCHMARK_CAPTURE(BM_Sheet, waste, eco::Sheet::Waste);
BENCHMARK_CAPTURE(BM_Sheet, combined, eco::Sheet::Combined);
BENCHMARK_CAPTURE(BM_Explain, air, eco::Sheet::Air);
BENCHMARK_CAPTURE(BM_Explain, terrain, eco::Sheet::Terrain);
BENCHMARK_CAPTURE(BM_Explain, storm, eco::Sheet::Storm);
BENCHMARK_CAPTURE(BM_Explain, waste, eco::Sheet::Waste);
// One run per total group, since the groups may differ in the number of fields they add up.
BENCHMARK_CAPTURE(BM_RecomputeTotal, vehicles, eco::TotalGroup::Vehicles);
BENCHMARK_CAPTURE(BM_RecomputeTotal, mileage, eco::TotalGroup::Mileage);
BENCHMARK_CAPTURE(BM_RecomputeTotal, area, eco::TotalGroup::Area);

// Supplies main, which reads the library's command line flags and runs what was registered above.
BENCHMARK_MAIN();
