#include "cli/batch.h"

#include <array>
#include <cstring>
#include <istream>
#include <ostream>
#include <span>
#include <string_view>
#include <vector>

#include "app/error_text.h"
#include "cli/json.h"
#include "cli/text.h"
#include "input/initial_data.h"

namespace eco::cli {
namespace {

constexpr char kCandidates[] = {';', '\t', ','};

// RFC 4180 records from a stream, read in blocks. Line numbers are those of
// the physical line where a record starts.
class CsvReader {
 public:
  explicit CsvReader(std::istream& in) : in_(in) {}

  void SetDelimiter(char d) { delimiter_ = d; }

  // The first physical line, without its end and without a byte-order
  // mark, for guessing the delimiter. The mark is skipped for good, so that
  // a quoted first cell still reads as quoted.
  std::string PeekFirstLine() {
    while (std::memchr(buffer_.data() + pos_, '\n', size_ - pos_) == nullptr && Fill()) {
    }
    if (std::string_view(buffer_).substr(pos_).starts_with("\xEF\xBB\xBF")) pos_ += 3;
    const char* begin = buffer_.data() + pos_;
    const void* nl = std::memchr(begin, '\n', size_ - pos_);
    std::string line(begin, nl ? static_cast<const char*>(nl) - begin : size_ - pos_);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
  }

  // False at the end of the input.
  bool Next(std::vector<std::string>& cells, std::size_t& line) {
    std::string_view physical;
    if (!NextLine(physical)) return false;
    line = line_;
    if (Parse(physical, cells)) return true;
    // A quoted cell runs on over the line end: gather lines until it closes.
    std::string record(physical);
    for (;;) {
      if (!NextLine(physical)) throw BatchInputError{line, "a quoted cell is never closed"};
      record += '\n';
      record += physical;
      if (Parse(record, cells)) return true;
    }
  }

 private:
  // Splits a whole record; false when a quoted cell is still open.
  bool Parse(std::string_view rec, std::vector<std::string>& cells) const {
    if (!rec.empty() && rec.back() == '\r') rec.remove_suffix(1);
    cells.clear();
    std::size_t i = 0;
    for (;;) {
      std::string& cell = cells.emplace_back();
      if (i < rec.size() && rec[i] == '"') {
        ++i;
        for (;;) {
          const std::size_t q = rec.find('"', i);
          if (q == std::string_view::npos) return false;
          cell.append(rec.data() + i, q - i);
          if (q + 1 < rec.size() && rec[q + 1] == '"') {
            cell += '"';
            i = q + 2;
            continue;
          }
          i = q + 1;
          break;
        }
        if (i == rec.size()) return true;
        if (rec[i] != delimiter_) throw BatchInputError{line_, "text after the closing quote of a cell"};
        ++i;
        continue;
      }
      const std::size_t d = rec.find(delimiter_, i);
      if (d == std::string_view::npos) {
        cell.assign(rec.data() + i, rec.size() - i);
        return true;
      }
      cell.assign(rec.data() + i, d - i);
      i = d + 1;
    }
  }

  // The next physical line without its '\n'; valid until the next call.
  bool NextLine(std::string_view& out) {
    if (started_) ++line_;
    started_ = true;
    for (;;) {
      const char* begin = buffer_.data() + pos_;
      if (const void* nl = std::memchr(begin, '\n', size_ - pos_)) {
        const std::size_t len = static_cast<std::size_t>(static_cast<const char*>(nl) - begin);
        out = std::string_view(begin, len);
        pos_ += len + 1;
        return true;
      }
      if (!Fill()) break;
    }
    if (pos_ == size_) return false;
    out = std::string_view(buffer_.data() + pos_, size_ - pos_);
    pos_ = size_;
    return true;
  }

  // Keeps what is unread and appends one more block; false at the end.
  bool Fill() {
    if (!in_) return false;
    buffer_.erase(0, pos_);
    size_ -= pos_;
    pos_ = 0;
    buffer_.resize(size_ + kBlock);
    in_.read(buffer_.data() + size_, kBlock);
    const auto got = static_cast<std::size_t>(in_.gcount());
    size_ += got;
    buffer_.resize(size_);
    return got > 0;
  }

  static constexpr std::size_t kBlock = 1 << 16;
  std::istream& in_;
  std::string buffer_;
  std::size_t pos_ = 0;
  std::size_t size_ = 0;
  std::size_t line_ = 1;
  bool started_ = false;
  char delimiter_ = ',';
};

// The delimiter the header uses: the most frequent of ';', tab and ','
// outside quotes, ';' on a tie, ',' when there is none.
char GuessDelimiter(std::string_view header) {
  std::array<int, 3> count{};
  bool quoted = false;
  for (const char c : header) {
    if (c == '"') quoted = !quoted;
    for (std::size_t i = 0; i < 3; ++i) {
      if (!quoted && c == kCandidates[i]) ++count[i];
    }
  }
  std::size_t best = 2;
  for (std::size_t i = 0; i < 3; ++i) {
    if (count[i] > count[best] || (count[i] == count[best] && count[i] > 0 && i < best)) best = i;
  }
  return kCandidates[best];
}

void AppendCsvCell(std::string& out, std::string_view cell, char delimiter) {
  bool plain = true;
  for (const char c : cell) {
    if (c == delimiter || c == '"' || c == '\r' || c == '\n') {
      plain = false;
      break;
    }
  }
  if (plain) {
    out += cell;
    return;
  }
  out += '"';
  for (const char c : cell) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

struct Column {
  enum Kind { kId, kField } kind;
  Field field;
};

// Appends each result of a row as it arrives, in column order (a press
// writes its boxes in that order); JSON results or delimited cells.
class RowSink final : public ResultSink {
 public:
  RowSink(std::string& out, bool json, char delimiter, bool quote_results)
      : out_(out), json_(json), delimiter_(delimiter), quote_(quote_results) {}

  void Reset() { count_ = 0; }
  std::size_t Count() const { return count_; }

  void Write(const ResultRow& row, double value, const std::string& text) override {
    if (json_) {
      AppendJsonResult(out_, row, value, text, count_ == 0);
    } else {
      // Result texts hold digits, signs, 'E' and the separator: they need
      // quotes only when the separator holds the delimiter.
      if (quote_) AppendCsvCell(out_, text, delimiter_);
      else out_ += text;
      out_ += delimiter_;
    }
    ++count_;
  }

 private:
  std::string& out_;
  bool json_;
  char delimiter_;
  bool quote_;
  std::size_t count_ = 0;
};

}  // namespace

void RunBatch(const BatchOptions& options, std::istream& in, std::ostream& out) {
  CsvReader reader(in);
  const char delimiter = options.delimiter.value_or(GuessDelimiter(reader.PeekFirstLine()));
  reader.SetDelimiter(delimiter);

  std::vector<std::string> cells;
  std::size_t line = 0;
  if (!reader.Next(cells, line)) throw BatchInputError{1, "the file is empty: a header row is needed"};

  std::vector<Column> columns;
  bool has_id = false;
  std::array<std::size_t, kFieldCount + 1> seen{};
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const std::string& name = cells[i];
    if (const char* problem = TextProblem(name)) throw BatchInputError{line, problem};
    if (name == "id") {
      if (has_id) throw BatchInputError{line, "two columns are named id"};
      has_id = true;
      columns.push_back({Column::kId, Field::NaturalGas});
      continue;
    }
    const std::optional<Field> field = FindField(name);
    if (!field) throw BatchInputError{line, "unknown column '" + Printable(name) + "'"};
    std::size_t& other = seen[static_cast<std::size_t>(BoxNumber(*field))];
    if (other != 0) {
      throw BatchInputError{line, "columns " + std::to_string(other) + " and " + std::to_string(i + 1) +
                                      " both set " + std::string(Info(*field).name)};
    }
    other = i + 1;
    columns.push_back({Column::kField, *field});
  }

  // Result columns in the order a press writes them.
  const std::span<const ResultRow* const> order = Info(options.sheet).write_order;

  std::string buffer;
  if (!options.json) {
    if (has_id) {
      buffer += "id";
      buffer += delimiter;
    }
    for (const ResultRow* row : order) {
      AppendCsvCell(buffer, "Edit" + std::to_string(row->box) + " " + std::string(row->code), delimiter);
      buffer += delimiter;
    }
    buffer += "error\r\n";
  }

  // Every row sets the same columns, so one record serves all rows.
  InitialData data;
  const bool quote_results = options.separator.Utf8().find(delimiter) != std::string_view::npos;
  std::string results;  // this row's results, JSON or cells
  RowSink sink(results, options.json, delimiter, quote_results);
  // Rows before a malformed line still go out.
  try {
    std::string id;
    // A JSON row is written in the handler, so the message is not copied.
    const auto append_json = [&](const EngineError* error) {
      AppendRunJson(buffer, has_id ? std::optional<std::string_view>(id) : std::nullopt, options.sheet,
                    options.separator, results, error);
    };
    while (reader.Next(cells, line)) {
      if (cells.size() == 1 && cells[0].empty()) continue;  // a blank line
      if (cells.size() != columns.size()) {
        throw BatchInputError{line, std::to_string(cells.size()) + " cells where the header has " +
                                        std::to_string(columns.size())};
      }
      id.clear();
      for (std::size_t i = 0; i < cells.size(); ++i) {
        if (const char* problem = TextProblem(cells[i])) throw BatchInputError{line, problem};
        if (columns[i].kind == Column::kId) id = cells[i];
        else data.Set(columns[i].field, std::move(cells[i]));
      }
      results.clear();
      sink.Reset();
      std::string error_text;
      try {
        RunSheet(options.sheet, data, options.separator, sink);
        if (options.json) append_json(nullptr);
      } catch (const EngineError& e) {
        if (options.json) append_json(&e);
        else error_text = DisplayMessage(e.Message());
      }
      if (!options.json) {
        if (has_id) {
          AppendCsvCell(buffer, id, delimiter);
          buffer += delimiter;
        }
        buffer += results;
        buffer.append(order.size() - sink.Count(), delimiter);  // boxes not written
        AppendCsvCell(buffer, error_text, delimiter);
        buffer += "\r\n";
      }
      if (buffer.size() >= (1u << 16)) {
        out << buffer;
        buffer.clear();
      }
    }
  } catch (const BatchInputError&) {
    out << buffer;
    throw;
  }
  out << buffer;
}

}  // namespace eco::cli
