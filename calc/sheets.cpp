/*
 * Maps each Sheet value to its description and its calculation. RunSheet builds a reader and a
 * writer for one press and hands them to RunResultSheet, which picks the sheet's function; the
 * explanation enters at the same dispatcher with traced types. Lookups index a table by enumerator
 * value, so table and enum must stay in step.
 */
#include "calc/sheets.h"

#include "calc/air_emissions.h"
#include "calc/arithmetic.h"
#include "calc/combined.h"
#include "calc/storm_runoff.h"
#include "calc/terrain.h"
#include "calc/traced.h"
#include "calc/waste.h"

namespace eco {
namespace {

// In the order of the Sheet enumerators.
constexpr const SheetInfo* kSheets[] = {&air::kSheet, &terrain::kSheet, &storm::kSheet, &waste::kSheet,
                                        &combined::kSheet};

// Also drives the check below, so a new sheet has to be added here as well as to kSheets.
constexpr Sheet kAllSheets[] = {Sheet::Air, Sheet::Terrain, Sheet::Storm, Sheet::Waste, Sheet::Combined};

// Swapping two entries of kSheets fails the compilation here instead of showing one sheet's rows
// under another.
static_assert([] {
  for (Sheet s : kAllSheets) {
    if (kSheets[static_cast<int>(s)]->sheet != s) return false;
  }
  return true;
}());

}  // namespace

std::string ResultRow::JoinedName() const {
  std::string out(names[0]);
  // Stops at the first empty line, so unused lines add no trailing spaces.
  for (std::size_t i = 1; i < names.size() && !names[i].empty(); ++i) {
    out += ' ';
    out += names[i];
  }
  return out;
}

// No range check: the value must be one of the Sheet enumerators.
const SheetInfo& SheetInfoOf(Sheet sheet) noexcept { return *kSheets[static_cast<int>(sheet)]; }

std::span<const Sheet> AllSheets() noexcept { return kAllSheets; }

std::string BoxName(ResultBox box) { return "Edit" + std::to_string(box.number); }

// Scans the rows, since on-screen order need not be box order; a box that is not on the sheet
// gives nullptr.
const ResultRow* FindRow(Sheet sheet, ResultBox box) noexcept {
  for (const ResultRow& row : SheetInfoOf(sheet).rows) {
    if (row.box == box) return &row;
  }
  return nullptr;
}

template <class Reader, class Writer>
void calc::RunResultSheet(Sheet sheet, Reader& in, Writer& out) {
  switch (sheet) {
    case Sheet::Air: return RunAirEmissions(in, out);
    case Sheet::Terrain: return RunTerrain(in, out);
    case Sheet::Storm: return RunStormRunoff(in, out);
    case Sheet::Waste: return RunWaste(in, out);
    case Sheet::Combined: return RunCombined(in, out);
  }
}

// Callers see only the declaration in the header, so these two instantiations provide the code
// they link to.
template void calc::RunResultSheet(Sheet, InputReader&, ResultWriter&);
template void calc::RunResultSheet(Sheet, TracedReader&, ExplainWriter&);

void RunSheet(Sheet sheet, const InitialData& data, DecimalSeparator separator, ResultSink& sink) {
  RunSheet(sheet, data.Texts(), separator, sink);
}

void RunSheet(Sheet sheet, std::span<const std::string_view, kFieldCount> texts, DecimalSeparator separator,
              ResultSink& sink) {
  // Reader and writer live for one press, so the remembered conversions and the place in the write
  // order start afresh each time.
  calc::InputReader in(texts, separator);
  calc::ResultWriter out(SheetInfoOf(sheet), separator, sink);
  calc::RunResultSheet(sheet, in, out);
}

}  // namespace eco
