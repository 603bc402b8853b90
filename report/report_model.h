// The period's report: what one calculation protocol holds, independent of
// the file format it is written in. Plain data, no Qt, no engine types, so
// that any front can fill it and any writer can read it.
//
// Texts are UTF-8 and are shown exactly as given: never trimmed, never read
// as markup or as spreadsheet formulas. Bytes that are not valid UTF-8 are
// shown as U+FFFD by every writer. Texts the user typed (the inputs, the
// identity, the period file's name) are shown by HTML and PDF inside a
// directional isolate (U+2068 … U+2069), so that no control they hold
// reorders the text around them; texts that embed typed ones (`substituted`,
// a stop's `message` and `sentence`) carry the isolates themselves.
//
// Example (one input, one result computed, one not, the calculation stopped):
//
//   Report r;
//   r.heading = {"Отчет о расчете масс загрязняющих веществ и отходов",
//                "период_2026_4.eco", "22.12.2026 06:40", "1.0.0", ","};
//   r.inputs.push_back({"Общие данные",
//                       {{"Колличество отработанных дней", "250", "дней", false},
//                        {"Общая площадь природопользования", "1200", "м2", true}}});
//   ResultSheet terrain{"Сбросы вредных веществ на рельеф местности", {}, std::nullopt};
//   terrain.rows.push_back({"1", "Аммоний-ион (NH+)",
//                           Mass{"0,0012345679", 0.0012345679012345679},
//                           "M = Д × Ч × k", "M = 250 × 12 × 4,115226e-7"});
//   terrain.rows.push_back({"3", "Алкил сульфонаты - СПАВ", std::nullopt, "M = Д × Ч × k", ""});
//   terrain.stop = Stop{"3 Алкил сульфонаты - СПАВ", "Численность работающих",
//                       "'1,5' is not a valid integer value"};
//   r.sheets.push_back(terrain);
//   WriteReport(r, "отчет.pdf");            // report/report_writers.h
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "input/period_identity.h"

namespace eco::report {

struct ReportHeading {
  std::string title;  // first line of the report
  std::optional<std::string> period_file;  // the period's file name; none when never saved
  std::string written_at;  // date and time of writing, as it is to be shown
  std::string program_version;  // "1.0.0"
  std::string decimal_separator;  // the separator the texts below use: ","
  PeriodIdentity identity = {};  // whose and which quarter; texts as typed
  std::optional<std::string> period_saved = std::nullopt;  // when the period file was last written: "22.12.2026 06:40"
};

struct InputRow {
  std::string caption;  // the box's caption
  std::string text;  // the box's text exactly as typed (may be empty or refused)
  std::string unit;  // "" where the box has none
  bool is_total = false;  // written by the program, not typed
  std::optional<double> number = std::nullopt;  // the text's value where it converts (a number cell in XLSX)
  std::string note = {};  // "" : none, or for a total "итог, рассчитан программой"
};

struct InputGroup {
  std::string title;  // "" for the caption-less group
  std::vector<InputRow> rows;
};

// A computed result: the box text and the double it shows.
struct Mass {
  std::string text;  // "0,0012345679", exactly as in the result box
  double value = 0;  // the exact double; finite
};

struct ResultLine {
  std::string code;  // "301", a 13-digit waste code, or ""
  std::string name;  // name lines joined; a "\n" starts a new line
  std::optional<Mass> mass;  // none: not computed (shown as "не рассчитано")
  std::string formula;  // the formula in symbols
  std::string substituted;  // the formula with the values put in
  // For a reader who knows no English: the inputs' Russian short captions
  // and the coefficients' values ("легковые × 0,00000017808219178082191");
  // "" where there is none (the writers then show `formula`).
  std::string formula_ru = {};
};

// Where and why a calculation ended early.
struct Stop {
  std::string result;  // the result being computed: "3 Алкил сульфонаты - СПАВ"
  std::string cause;  // the input or step that failed: "Численность работающих"
  std::string message;  // the error message as shown to the user
  // The same in one Russian sentence naming the box and the field; "" where
  // none was made (the writers then show only the lines above).
  std::string sentence = {};
};

struct ResultSheet {
  std::string title;  // "Выбросы вредных веществ в атмосферный воздух"
  std::vector<ResultLine> rows;
  std::optional<Stop> stop;
  std::string short_title = {};  // "Атмосфера": the XLSX sheet name, the summary's line
};

struct Report {
  ReportHeading heading;
  std::vector<InputGroup> inputs;
  std::vector<ResultSheet> sheets;
};

}  // namespace eco::report
