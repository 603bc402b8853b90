// Writes the sample reports for the Python reader, or times the writers.
//   report_sample write DIR    DIR/hostile.{html,xlsx,pdf} and DIR/expected.json
//   report_sample time DIR [N] the full report N times in each format, then
//                              the period's report of the worked example,
//                              built (all four sheets explained) and written
#include <functional>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "input/initial_data.h"
#include "report/period_report.h"
#include "report/report_writers.h"
#include "report/report_text.h"
#include "tests/report/sample_report.h"

namespace {

using eco::report::Report;

std::string Json(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
      out += buffer;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string List(const std::vector<std::string>& texts) {
  std::string out = "[";
  for (const std::string& t : texts) out += (out.size() > 1 ? ",\n" : "\n") + Json(t);
  return out + "]";
}

// Every text of the report, grouped as the checks need them.
void WriteExpected(const Report& r, const std::string& path) {
  std::vector<std::string> inputs, results, heading, numbers, typed;
  heading = {r.heading.title, *r.heading.period_file, r.heading.written_at, r.heading.program_version};
  typed.push_back(*r.heading.period_file);
  // Year and quarter are shown together as the period.
  for (const eco::IdentityFieldInfo& f : eco::kIdentityFields) {
    const std::string& t = r.heading.identity.Get(f.field);
    if (t.empty() || f.field == eco::IdentityField::Year || f.field == eco::IdentityField::Quarter) continue;
    heading.push_back(t);
    typed.push_back(t);
  }
  heading.push_back(eco::report::ReportingPeriod(r.heading.identity));
  if (r.heading.period_saved) heading.push_back(*r.heading.period_saved);
  for (const auto& g : r.inputs) {
    if (!g.title.empty()) inputs.push_back(g.title);
    for (const auto& row : g.rows) {
      if (!row.text.empty() && row.text.size() < 100000) typed.push_back(row.text);
      for (const std::string* t : {&row.caption, &row.text, &row.unit})
        if (!t->empty()) inputs.push_back(*t);
    }
  }
  std::vector<std::string> titles;
  for (const auto& s : r.sheets) {
    titles.push_back(s.title);
    for (const auto& row : s.rows) {
      for (const std::string* t : {&row.code, &row.name, &row.formula, &row.substituted})
        if (!t->empty()) results.push_back(*t);
      if (row.mass) {
        results.push_back(row.mass->text);
        char hex[64];
        std::snprintf(hex, sizeof hex, "%a", row.mass->value);
        numbers.push_back(hex);
      }
    }
    if (s.stop)
      for (const std::string* t : {&s.stop->result, &s.stop->cause, &s.stop->message}) results.push_back(*t);
  }
  std::ofstream out(path, std::ios::binary);
  out << "{\"separator\": " << Json(r.heading.decimal_separator) << ",\n\"heading\": " << List(heading)
      << ",\n\"inputs\": " << List(inputs) << ",\n\"results\": " << List(results) << ",\n\"typed\": " << List(typed)
      << ",\n\"sheet_titles\": " << List(titles) << ",\n\"numbers\": " << List(numbers) << "}\n";
  if (!out) throw std::runtime_error("cannot write " + path);
}

double Milliseconds(const std::function<void(const std::string&)>& write, const std::string& path, int runs) {
  double best = 1e300, total = 0;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    write(path);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    best = std::min(best, ms);
    total += ms;
  }
  std::printf("%-12s best %8.2f ms  mean %8.2f ms  (%d runs)\n", path.substr(path.rfind('/') + 1).c_str(), best,
              total / runs, runs);
  return best;
}

// The worked example of the four sheets.
eco::InitialData WorkedExample() {
  eco::InitialData data;
  const std::pair<eco::Field, const char*> texts[] = {
      {eco::Field::WorkedDays, "250"},
      {eco::Field::Cars, "4"},
      {eco::Field::DieselTrucks, "2"},
      {eco::Field::PetrolTrucks, "3"},
      {eco::Field::Buses, "1"},
      {eco::Field::Tractors, "5"},
      {eco::Field::Combines, "2"},
      {eco::Field::OtherMachines, "1"},
      {eco::Field::NaturalGas, "12,5"},
      {eco::Field::FuelOil, "3"},
      {eco::Field::StoveFuel, "1,5"},
      {eco::Field::Coal, "20"},
      {eco::Field::Firewood, "4"},
      {eco::Field::DieselFuel, "10"},
      {eco::Field::ElectrodesAno3Ano6, "0,2"},
      {eco::Field::ElectrodesAno4, "0,1"},
      {eco::Field::CalciumCarbide, "0,05"},
      {eco::Field::Propane, "30"},
      {eco::Field::Enamel, "40"},
      {eco::Field::OilPaint, "25"},
      {eco::Field::Solvent, "15"},
      {eco::Field::NitroPaint, "0,3"},
      {eco::Field::Concrete, "100"},
      {eco::Field::SandGravel, "50"},
      {eco::Field::Sand, "20"},
      {eco::Field::WoodMachines, "3"},
      {eco::Field::WoodMachineHours, "1200"},
      {eco::Field::MetalMachines, "2"},
      {eco::Field::MetalMachineHours, "800"},
      {eco::Field::PetrolTruckMileage, "10000"},
      {eco::Field::DieselTruckMileage, "20000"},
      {eco::Field::CarMileage, "50000"},
      {eco::Field::BusMileage, "30000"},
      {eco::Field::FluorescentLamps, "40"},
      {eco::Field::Headcount, "10"},
      {eco::Field::WarehouseArea, "100"},
      {eco::Field::FoodStoreArea, "50"},
      {eco::Field::GoodsStoreArea, "40"},
      {eco::Field::PavedArea, "10000"},
      {eco::Field::QuarterPrecipitation, "100"},
  };
  for (const auto& [field, text] : texts) data.Set(field, text);
  return data;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const std::string mode = argc > 2 ? argv[1] : "";
    if (mode == "write") {
      const std::string dir = argv[2];
      const Report r = eco::report::sample::HostileReport();
      eco::report::WriteReport(r, dir + "/hostile.html");
      eco::report::WriteReport(r, dir + "/hostile.xlsx");
      eco::report::WriteReport(r, dir + "/hostile.pdf");
      WriteExpected(r, dir + "/expected.json");
      return 0;
    }
    if (mode == "time") {
      const std::string dir = argv[2];
      const int runs = argc > 3 ? std::atoi(argv[3]) : 20;
      const Report r = eco::report::sample::FullReport();
      eco::report::EnsureGuiApplication();
      eco::report::WritePdf(r, dir + "/warmup.pdf");  // fonts loaded once per process
      for (const char* name : {"/full.html", "/full.xlsx", "/full.pdf"})
        Milliseconds([&](const std::string& path) { eco::report::WriteReport(r, path); }, dir + name, runs);
      const eco::InitialData data = WorkedExample();
      for (const char* name : {"/period.html", "/period.xlsx", "/period.pdf"}) {
        Milliseconds(
            [&](const std::string& path) {
              const eco::report::PeriodReportOptions options{"квартал.ecocalc", "22.12.2026 06:40"};
              eco::report::WriteReport(eco::report::BuildPeriodReport(data, eco::DecimalSeparator(','), options), path);
            },
            dir + name, runs);
      }
      return 0;
    }
    std::cerr << "usage: report_sample write DIR | time DIR [RUNS]\n";
    return 2;
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
}
