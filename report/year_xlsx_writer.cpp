// The year's report as a workbook: a first sheet with whose year it is, then
// one sheet per result sheet. Quarter masses are number cells; the year and
// the change are formulas over them (their cached values as printed), and
// the chart's data block refers to the same cells, so the chart follows the
// user's edits. The printed year stays beside it as a text cell.
#include <xlsxwriter.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "report/report_text.h"
#include "report/xlsx_shared.h"
#include "report/year_writers.h"

namespace eco::report {
namespace {

constexpr std::size_t kSheetNameChars = 31;
// Indexed by quarter column, so a quarter has the same place in both palettes: blue for this year,
// brown to yellow for the year before.
constexpr lxw_color_t kThisYear[] = {0x1F4E79, 0x2E75B6, 0x5B9BD5, 0x9DC3E6};
constexpr lxw_color_t kLastYear[] = {0x7F6000, 0xBF9000, 0xFFC000, 0xFFE699};

// The year's cells show control characters as visible codes, as its page
// does, and the non-characters U+FFFE and U+FFFF as U+FFFD; escaped and cut
// to a cell's room as the quarter's workbook does it.
std::string YearCellText(std::string_view text) {
  // CellText comes last, so that escaping and cutting see the final characters, including the
  // codes put in for control characters.
  const std::string visible = VisibleText(text);
  std::string shown;
  Utf8Reader reader(visible);
  char32_t cp;
  while (reader.Next(cp)) AppendUtf8(shown, cp == 0xFFFE || cp == 0xFFFF ? char32_t{0xFFFD} : cp);
  return CellText(shown);
}

// The title cut at a word to a sheet name's 31 characters; a number added
// where two would be the same.
std::string SheetName(std::string_view title, std::vector<std::string>& taken) {
  // Held as code points because the limit counts characters: in UTF-8 a Cyrillic letter takes two
  // bytes, and cutting bytes could split one.
  std::u32string chars;
  Utf8Reader reader(title);
  // The characters replaced by a space are ones Excel does not accept in a sheet name, or, for the
  // apostrophe, not at its ends.
  char32_t cp;
  while (reader.Next(cp)) chars += std::u32string_view(U"[]:*?/\\'").find(cp) == std::u32string_view::npos ? cp : U' ';
  if (chars.size() > kSheetNameChars) {
    const std::size_t space = chars.rfind(U' ', kSheetNameChars);
    // The search starts at index 31, so a space right after the 31st character keeps all 31. A
    // space within the first 11 characters would leave too little of the title, and the cut is
    // then made at 27 regardless of words.
    chars.resize(space != std::u32string::npos && space > 10 ? space : kSheetNameChars - 4);
  }
  std::string base;
  for (char32_t c : chars) AppendUtf8(base, c);
  std::string name = base;
  // Counts from 2: a second "Отходы" becomes "Отходы (2)". Each name given is remembered for the
  // sheets that follow.
  for (int i = 2; std::find(taken.begin(), taken.end(), name) != taken.end(); ++i)
    name = base + " (" + std::to_string(i) + ")";
  taken.push_back(name);
  return name;
}

// Owns the workbook until Close. The formats belong to the workbook and are released with it, so
// their pointers must not be used after Close. Library errors become exceptions naming the target,
// not the temporary file actually written.
class YearBook {
 public:
  YearBook(const std::string& target, const std::string& temp) : target_(target) {
    lxw_workbook_options options{};
    // Keeps all cells in memory, so they need not be written in row order; Sheet sets the header
    // row's height after filling it.
    options.constant_memory = LXW_FALSE;
    options.tmpdir = nullptr;
    // A throw here leaves nothing to free: the pointer is null, and the destructor does not run
    // for an unfinished object.
    book_ = workbook_new_opt(temp.c_str(), &options);
    if (!book_) ThrowCannotCreate(target, "libxlsxwriter");
    const BaseFormats base = AddBaseFormats(book_);
    bold_ = base.bold;
    title_ = base.title;
    head_ = base.head;
    format_set_text_wrap(head_);
    cell_ = base.cell;
    marked_ = workbook_add_format(book_);
    format_set_border(marked_, LXW_BORDER_THIN);
    format_set_bg_color(marked_, 0xFFF3CD);
    number_ = AddMassFormat(book_);
    year_ = workbook_add_format(book_);
    format_set_border(year_, LXW_BORDER_THIN);
    format_set_bold(year_);
    // Ten decimals, as in the printed masses: 1.5 shows as 1.5000000000.
    format_set_num_format(year_, "0.0000000000");
  }
  // Frees the workbook only when an exception came before Close.
  ~YearBook() {
    if (book_) lxw_workbook_free(book_);
  }
  // A copy would free the same workbook twice.
  YearBook(const YearBook&) = delete;
  YearBook& operator=(const YearBook&) = delete;

  // `name` returns the name really given, which may differ from the title; chart ranges must use
  // it.
  lxw_worksheet* AddSheet(std::string_view title, std::string& name) {
    name = SheetName(title, names_);
    lxw_worksheet* sheet = workbook_add_worksheet(book_, name.c_str());
    if (!sheet) ThrowCannotWrite(target_, "libxlsxwriter: " + name);
    worksheet_set_paper(sheet, 9);  // A4
    worksheet_set_landscape(sheet);
    // One page wide, and 0 for as many pages tall as the rows need.
    worksheet_fit_to_pages(sheet, 1, 0);
    return sheet;
  }
  void Text(lxw_worksheet* s, lxw_row_t row, lxw_col_t col, std::string_view text, lxw_format* format) {
    Check(worksheet_write_string(s, row, col, YearCellText(text).c_str(), format));
  }
  // A mass: a number cell, or the text where it is none.
  void Mass(lxw_worksheet* s, lxw_row_t row, lxw_col_t col, const YearCell& cell) {
    if (cell.value)
      Check(worksheet_write_number(s, row, col, *cell.value, number_));
    else
      Text(s, row, col, cell.text, cell_);
  }
  // libxlsxwriter does not calculate formulas. `cached` is what a reader shows until it
  // recalculates; without it that would be 0.
  void Formula(lxw_worksheet* s, lxw_row_t row, lxw_col_t col, const std::string& formula, double cached,
               lxw_format* format) {
    Check(worksheet_write_formula_num(s, row, col, formula.c_str(), format, cached));
  }
  lxw_chart* Chart() {
    lxw_chart* chart = workbook_add_chart(book_, LXW_CHART_BAR);
    if (!chart) ThrowCannotWrite(target_, "libxlsxwriter: chart");
    return chart;
  }
  // The member is cleared first, so the destructor cannot free a workbook already handed to
  // CloseWorkbook, even if that throws.
  void Close() {
    lxw_workbook* book = book_;
    book_ = nullptr;
    CloseWorkbook(book, target_);
  }
  void Check(lxw_error error) {
    if (error != LXW_NO_ERROR) ThrowCannotWrite(target_, std::string("libxlsxwriter: ") + lxw_strerror(error));
  }

  lxw_format *bold_, *title_, *head_, *cell_, *marked_, *number_, *year_;

 private:
  std::string target_;
  lxw_workbook* book_ = nullptr;
  std::vector<std::string> names_;
};

// Rows and columns count from zero here and rows from one in the result: row 3, column 2 is "C4".
std::string Ref(lxw_row_t row, lxw_col_t col) {
  char ref[16];
  lxw_rowcol_to_cell(ref, row, col);
  return ref;
}

// "=" and the parts, appended one by one (the optimiser warns falsely about
// a chain of string additions).
std::string FormulaOf(std::initializer_list<std::string_view> parts) {
  // The parts may view temporaries such as the results of Ref; those live until the end of the
  // caller's full expression, and the returned string holds its own copy.
  std::string f = "=";
  for (std::string_view p : parts) f += p;
  return f;
}

void Summary(YearBook& b, const YearReport& r) {
  std::string name;
  lxw_worksheet* s = b.AddSheet("Сводка", name);
  worksheet_set_column(s, 0, 0, 26, nullptr);
  worksheet_set_column(s, 1, 1, 70, nullptr);
  b.Text(s, 0, 0, r.title, b.title_);
  lxw_row_t row = 2;
  for (const auto& [label, value] : r.heading) {
    b.Text(s, row, 0, label, b.bold_);
    b.Text(s, row++, 1, value, nullptr);
  }
  // The increment before use leaves an empty row: eight heading lines fill rows 2 to 9, and the
  // sentence goes to row 11.
  b.Text(s, ++row, 0, r.adds_up, nullptr);
}

void Sheet(YearBook& b, const YearReport& r, const YearReportSheet& ys) {
  std::string name;
  lxw_worksheet* s = b.AddSheet(ys.title, name);
  // Later columns shift with the number of quarters. With four, the quarters are columns 2 to 5 (C
  // to F), the year is 6 (G), its printed text 7 (H), last year 8 (I), the change 9 (J), then
  // percent and mark.
  const lxw_col_t quarters = static_cast<lxw_col_t>(r.quarter_labels.size());
  const lxw_col_t first_q = 2, year_col = first_q + quarters, year_text = year_col + 1;
  const lxw_col_t last_col = year_text + 1, change_col = last_col + 1;
  worksheet_set_column(s, 0, 0, 15, nullptr);
  worksheet_set_column(s, 1, 1, 42, nullptr);
  worksheet_set_column(s, first_q, year_text, 17, nullptr);
  worksheet_set_column(s, last_col, change_col + 2, 17, nullptr);
  b.Text(s, 0, 0, ys.title, b.title_);
  lxw_row_t row = 2;
  b.Text(s, row, 0, label::kCode, b.head_);
  b.Text(s, row, 1, label::kName, b.head_);
  for (lxw_col_t q = 0; q < quarters; ++q) b.Text(s, row, first_q + q, r.quarter_labels[q] + ", т", b.head_);
  b.Text(s, row, year_col, r.year_label + ", т", b.head_);
  b.Text(s, row, year_text, r.year_label + ", т (как напечатано)", b.head_);
  if (r.compared) {
    b.Text(s, row, last_col, r.last_year_label + ", т", b.head_);
    b.Text(s, row, change_col, year_label::kChange, b.head_);
    b.Text(s, row, change_col + 1, year_label::kPercent, b.head_);
    b.Text(s, row, change_col + 2, year_label::kMark, b.head_);
  }
  b.Check(worksheet_set_row(s, row, 30, nullptr));  // room for the wrapped heads
  // Repeats the header on each printed page, while the freeze below keeps it and the code and name
  // columns in view on screen.
  b.Check(worksheet_repeat_rows(s, row, row));
  worksheet_freeze_panes(s, row + 1, 2);
  // The chart's data block finds a line's row from this number, so the table must have exactly one
  // row per line, without gaps.
  const lxw_row_t first_line = ++row;
  for (const YearReportLine& l : ys.lines) {
    lxw_format* text = l.mark.empty() ? b.cell_ : b.marked_;
    b.Text(s, row, 0, l.code, text);
    b.Text(s, row, 1, l.name, text);
    for (lxw_col_t q = 0; q < quarters; ++q) b.Mass(s, row, first_q + q, l.quarters[q]);
    // The first line gives "=SUM(C4:F4)" with four quarters. A year that could not be computed
    // stays a text, because SUM skips text cells and would pass off the remaining quarters as the
    // whole year.
    if (l.year.value)
      b.Formula(s, row, year_col, FormulaOf({"SUM(", Ref(row, first_q), ":", Ref(row, year_col - 1), ")"}),
                *l.year.value, b.year_);
    else
      b.Text(s, row, year_col, l.year.text, b.cell_);
    // Keeps the exact printed digits beside the formula, whose result is a double and changes with
    // edits.
    b.Text(s, row, year_text, l.year.text, text);
    if (r.compared) {
      b.Mass(s, row, last_col, l.last_year);
      // With four quarters the first line gives "=G4-I4", so the change follows edits of any
      // quarter through the year's cell.
      if (l.change.value)
        b.Formula(s, row, change_col, FormulaOf({Ref(row, year_col), "-", Ref(row, last_col)}), *l.change.value,
                  b.number_);
      else
        b.Text(s, row, change_col, l.change.text, b.cell_);
      b.Text(s, row, change_col + 1, l.percent, text);
      b.Text(s, row, change_col + 2, l.mark, text);
    }
    ++row;
  }
  ++row;
  for (const std::string& note : ys.notes) b.Text(s, row++, 0, note, b.bold_);
  if (!ys.chart) {
    b.Text(s, row, 0, year_label::kNoChart, nullptr);
    return;
  }
  // The chart's data: this year's masses as references to the table.
  const YearChart& chart = *ys.chart;
  ++row;
  b.Text(s, row++, 0, year_label::kChart, b.bold_);
  // The header row's number is kept because the series take their names from its cells.
  const lxw_row_t head = row++;
  b.Text(s, head, 1, label::kName, b.head_);
  for (std::size_t i = 0; i < chart.series.size(); ++i)
    b.Text(s, head, static_cast<lxw_col_t>(2 + i), chart.series[i].label, b.head_);
  const lxw_row_t data_first = row;
  for (std::size_t c = 0; c < chart.lines.size(); ++c, ++row) {
    const YearReportLine& l = ys.lines[chart.lines[c]];
    // chart.lines holds table positions: with the first line in row 3, position 5 is row 8, which
    // is row 9 in Excel.
    const lxw_row_t table_row = first_line + static_cast<lxw_row_t>(chart.lines[c]);
    // A short code helps to tell names apart; one longer than 4 bytes is left out to keep the axis
    // labels short.
    b.Text(s, row, 1, l.code.empty() || l.code.size() > 4 ? l.name : l.code + " " + l.name, b.cell_);
    for (std::size_t i = 0; i < chart.series.size(); ++i) {
      const YearChart::Series& series = chart.series[i];
      const lxw_col_t col = static_cast<lxw_col_t>(2 + i);
      // N() turns a text cell such as "не рассчитано" into 0, which matches the cached value. The
      // quarters of the year before are not in the table, so there is no cell to refer to and
      // their masses are written directly.
      if (!series.last_year)
        b.Formula(s, row, col,
                  FormulaOf({"N(", Ref(table_row, first_q + static_cast<lxw_col_t>(series.quarter_column)), ")"}),
                  series.values[c], b.number_);
      else
        b.Mass(s, row, col, l.last_quarters[series.quarter_column]);
    }
  }
  // `row` is now one past the block. A chart has at least one line, so the range is not empty.
  const lxw_row_t data_last = row - 1;
  lxw_chart* c = b.Chart();
  chart_title_set_name(c, YearCellText(year_label::kChart).c_str());
  for (std::size_t i = 0; i < chart.series.size(); ++i) {
    const lxw_col_t col = static_cast<lxw_col_t>(2 + i);
    // The ranges are set below by row and column numbers, which spares quoting the sheet name in a
    // range string.
    lxw_chart_series* series = chart_add_series(c, nullptr, nullptr);
    chart_series_set_categories(series, name.c_str(), data_first, 1, data_last, 1);
    chart_series_set_values(series, name.c_str(), data_first, col, data_last, col);
    chart_series_set_name_range(series, name.c_str(), head, col);
    lxw_chart_fill fill{};
    const YearChart::Series& info = chart.series[i];
    fill.color = info.last_year ? kLastYear[info.quarter_column % 4] : kThisYear[info.quarter_column % 4];
    chart_series_set_fill(series, &fill);
  }
  // The first mass at the top, as in the table.
  chart_axis_set_reverse(c->y_axis);
  chart_legend_set_position(c, LXW_CHART_LEGEND_BOTTOM);
  lxw_chart_options options{};
  options.x_scale = 2.0;
  // Makes the chart taller with the number of bars: 8 lines of 4 series give 1 + 0.12 * 32 / 4 =
  // 1.96, and 8 series give 2.92.
  options.y_scale = 1.0 + 0.12 * static_cast<double>(chart.lines.size() * chart.series.size()) / 4;
  b.Check(worksheet_insert_chart_opt(s, row + 1, 1, c, &options));
}

}  // namespace

// The order matters: Close completes the temporary file, the block's end drops the book, and only
// then does Commit put the file in place. An exception on the way skips Commit.
void WriteYearXlsx(const YearReport& report, const std::string& path) {
  PendingFile file(path);
  {
    YearBook book(path, file.TempPath());
    Summary(book, report);
    for (const YearReportSheet& s : report.sheets) Sheet(book, report, s);
    book.Close();
  }
  file.Commit();
}

}  // namespace eco::report
