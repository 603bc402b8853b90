#include "cli/batch.h"

#include <sched.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <bit>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <istream>
#include <mutex>
#include <optional>
#include <ostream>
#include <span>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "app/error_text.h"
#include "calc/explain.h"
#include "cli/json.h"
#include "cli/text.h"
#include "input/initial_data.h"
#include "input/period_file.h"

namespace eco::cli {
namespace {

constexpr char kCandidates[] = {';', '\t', ','};

// Rows travel in blocks: the reader fills one, a worker computes it, the
// writer prints it; a block is a few hundred rows, so a fixed number of
// them bounds the memory whatever the size of the file.
constexpr std::size_t kBlockRows = 512;
// Blocks in flight per worker.
constexpr std::size_t kBlocksPerJob = 4;
constexpr std::size_t kBlockBytes = std::size_t{1} << 17;
// A block whose buffers grew beyond this (a huge cell) gives them back.
constexpr std::size_t kLargestKeptBuffer = 4 * kBlockBytes;

BatchInputError LineTooLong(std::size_t line) {
  return {line, "a row longer than " + std::to_string(kLongestBatchRecord) + " bytes"};
}

// Splits a line at the delimiter into `cells` (appended), and says in the
// same pass whether the line holds only bytes 0x01 to 0x7F: valid UTF-8
// without NUL, so that TextProblem would find nothing in any of its cells.
// Sixteen bytes a step where the processor has the instructions for it.
bool SplitPlainAscii(std::string_view line, char delimiter, std::vector<std::string_view>& cells) {
  const char* p = line.data();
  const char* const end = p + line.size();
  const char* cell = p;
  unsigned bad = 0;
#if defined(__SSE2__)
  const __m128i delimiters = _mm_set1_epi8(delimiter);
  const __m128i zero = _mm_setzero_si128();
  for (; end - p >= 16; p += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // A high bit, or NUL turned into all bits by the comparison.
    bad |= static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(bytes, _mm_cmpeq_epi8(bytes, zero))));
    for (auto at = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, delimiters))); at != 0; at &= at - 1) {
      const char* d = p + std::countr_zero(at);
      cells.emplace_back(cell, static_cast<std::size_t>(d - cell));
      cell = d + 1;
    }
  }
#endif
  for (; p < end; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    bad |= c >= 0x80 || c == 0 ? 1u : 0u;
    if (*p == delimiter) {
      cells.emplace_back(cell, static_cast<std::size_t>(p - cell));
      cell = p + 1;
    }
  }
  cells.emplace_back(cell, static_cast<std::size_t>(end - cell));
  return bad == 0;
}

// A block's output: result texts are written in place into its room, so
// it keeps its length apart from its storage's, which only grows.
class RowText {
 public:
  // Room for n more bytes at the end; Commit takes what was written.
  char* Room(std::size_t n) {
    if (storage_.size() - size_ < n) storage_.resize(std::max(2 * storage_.size(), size_ + n));
    return storage_.data() + size_;
  }
  void Commit(std::size_t n) noexcept { size_ += n; }

  RowText& operator+=(std::string_view s) {
    if (!s.empty()) std::memcpy(Room(s.size()), s.data(), s.size());
    size_ += s.size();
    return *this;
  }
  RowText& operator+=(char c) {
    *Room(1) = c;
    ++size_;
    return *this;
  }
  void append(std::size_t n, char c) {
    if (n != 0) std::memset(Room(n), c, n);
    size_ += n;
  }

  std::string_view View() const noexcept { return {storage_.data(), size_}; }
  void Clear() {
    size_ = 0;
    if (storage_.size() > kLargestKeptBuffer) std::string().swap(storage_);
  }

 private:
  std::string storage_;
  std::size_t size_ = 0;
};

struct Record {
  std::size_t line;  // the physical line where it starts
  std::size_t first_cell;  // index into Block::ends
  std::size_t cells;  // for a line without quotes, 1: the whole line, split by the worker
  bool unsplit;
};

struct Block {
  // Input: the cells' bytes one after another, and where each ends.
  std::string text;
  std::vector<std::size_t> ends;
  std::vector<Record> records;
  std::optional<BatchInputError> read_error;  // the line after the records is malformed
  std::exception_ptr read_failure;  // reading failed otherwise
  bool last = false;
  // Output: the rows' text, up to the first malformed row if any.
  RowText out;
  std::optional<BatchInputError> row_error;
  std::exception_ptr row_failure;

  std::string_view Cell(std::size_t i) const {
    const std::size_t begin = i == 0 ? 0 : ends[i - 1];
    return std::string_view(text).substr(begin, ends[i] - begin);
  }

  // The record's cells; a line without quotes is split here, on the
  // worker's thread, which leaves the reader only the line ends to find.
  // Returns true when every cell is known to be fine as a box text (a line
  // of ASCII without NUL, checked once for all its cells).
  bool Cells(const Record& r, char delimiter, std::vector<std::string_view>& cells) const {
    cells.clear();
    if (r.unsplit) return SplitPlainAscii(Cell(r.first_cell), delimiter, cells);
    for (std::size_t i = 0; i < r.cells; ++i) cells.push_back(Cell(r.first_cell + i));
    return false;
  }

  void Reset() {
    text.clear();
    if (text.capacity() > kLargestKeptBuffer) text.shrink_to_fit();
    out.Clear();
    ends.clear();
    records.clear();
    read_error.reset();
    read_failure = nullptr;
    last = false;
    row_error.reset();
    row_failure = nullptr;
  }
};

// RFC 4180 records from a stream, read in chunks. Line numbers are those of
// the physical line where a record starts.
class CsvReader {
 public:
  explicit CsvReader(std::istream& in) : in_(in) {}

  void SetDelimiter(char d) { delimiter_ = d; }

  // The first physical line, without its end and without a byte-order
  // mark, for guessing the delimiter. The mark is skipped for good, so that
  // a quoted first cell still reads as quoted.
  std::string PeekFirstLine() {
    for (std::size_t searched = 0;
         std::memchr(buffer_.data() + pos_ + searched, '\n', size_ - pos_ - searched) == nullptr &&
         size_ - pos_ <= kLongestBatchRecord;) {
      searched = size_ - pos_;
      if (!FillBuffer()) break;
    }
    if (std::string_view(buffer_).substr(pos_).starts_with("\xEF\xBB\xBF")) pos_ += 3;
    const char* begin = buffer_.data() + pos_;
    const void* nl = std::memchr(begin, '\n', size_ - pos_);
    std::string line(begin, nl ? static_cast<const char*>(nl) - begin : size_ - pos_);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
  }

  // Appends the next record to the block; false at the end of the input.
  bool Next(Block& block) {
    std::string_view physical;
    if (!NextLine(physical)) return false;
    const std::size_t line = line_;
    const std::size_t text_size = block.text.size();
    const std::size_t first = block.ends.size();
    if (std::memchr(physical.data(), '"', physical.size()) == nullptr) {
      if (!physical.empty() && physical.back() == '\r') physical.remove_suffix(1);
      block.text += physical;
      block.ends.push_back(block.text.size());
      block.records.push_back({line, first, 1, true});
      return true;
    }
    auto parsed = [&](std::string_view rec) {
      if (!Parse(rec, block)) {
        block.text.resize(text_size);
        block.ends.resize(first);
        return false;
      }
      block.records.push_back({line, first, block.ends.size() - first, false});
      return true;
    };
    if (parsed(physical)) return true;
    // A quoted cell runs on over the line end: gather lines until it closes.
    std::string record(physical);
    for (;;) {
      if (!NextLine(physical)) throw BatchInputError{line, "a quoted cell is never closed"};
      if (record.size() + 1 + physical.size() > kLongestBatchRecord) throw LineTooLong(line);
      record += '\n';
      record += physical;
      if (parsed(record)) return true;
    }
  }

  // Fills an empty block with the next records; marks it last at the end
  // of the input or at a malformed line, which it keeps for after them.
  void Fill(Block& block) {
    try {
      while (block.records.size() < kBlockRows && block.text.size() < kBlockBytes) {
        if (!Next(block)) {
          block.last = true;
          return;
        }
      }
    } catch (const BatchInputError& e) {
      block.read_error = e;
      block.last = true;
    } catch (...) {
      block.read_failure = std::current_exception();
      block.last = true;
    }
  }

 private:
  // Splits a whole record into the block's cells; false when a quoted cell
  // is still open.
  bool Parse(std::string_view rec, Block& block) const {
    if (!rec.empty() && rec.back() == '\r') rec.remove_suffix(1);
    std::string& text = block.text;
    std::size_t i = 0;
    for (;;) {
      if (i < rec.size() && rec[i] == '"') {
        ++i;
        for (;;) {
          const std::size_t q = rec.find('"', i);
          if (q == std::string_view::npos) return false;
          text.append(rec.data() + i, q - i);
          if (q + 1 < rec.size() && rec[q + 1] == '"') {
            text += '"';
            i = q + 2;
            continue;
          }
          i = q + 1;
          break;
        }
        block.ends.push_back(text.size());
        if (i == rec.size()) return true;
        if (rec[i] != delimiter_) throw BatchInputError{line_, "text after the closing quote of a cell"};
        ++i;
        continue;
      }
      const void* d = std::memchr(rec.data() + i, delimiter_, rec.size() - i);
      const std::size_t cell_end = d ? static_cast<std::size_t>(static_cast<const char*>(d) - rec.data()) : rec.size();
      text.append(rec.data() + i, cell_end - i);
      block.ends.push_back(text.size());
      if (d == nullptr) return true;
      i = cell_end + 1;
    }
  }

  // The next physical line without its '\n'; valid until the next call.
  bool NextLine(std::string_view& out) {
    if (started_) ++line_;
    started_ = true;
    for (std::size_t searched = 0;;) {
      const char* begin = buffer_.data() + pos_;
      if (const void* nl = std::memchr(begin + searched, '\n', size_ - pos_ - searched)) {
        const std::size_t len = static_cast<std::size_t>(static_cast<const char*>(nl) - begin);
        if (len > kLongestBatchRecord) throw LineTooLong(line_);
        out = std::string_view(begin, len);
        pos_ += len + 1;
        return true;
      }
      searched = size_ - pos_;
      // A file of one endless line (/dev/zero through a pipe) stops here.
      if (searched > kLongestBatchRecord) throw LineTooLong(line_);
      if (!FillBuffer()) break;
    }
    if (pos_ == size_) return false;
    out = std::string_view(buffer_.data() + pos_, size_ - pos_);
    pos_ = size_;
    return true;
  }

  // Keeps what is unread and appends one more block; false at the end.
  bool FillBuffer() {
    if (!in_) return false;
    buffer_.erase(0, pos_);
    size_ -= pos_;
    pos_ = 0;
    buffer_.resize(size_ + kChunk);
    in_.read(buffer_.data() + size_, kChunk);
    const auto got = static_cast<std::size_t>(in_.gcount());
    size_ += got;
    buffer_.resize(size_);
    return got > 0;
  }

  static constexpr std::size_t kChunk = 1 << 16;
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

template <class Out>
void AppendCsvCell(Out& out, std::string_view cell, char delimiter) {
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
  RowSink(char delimiter, bool quote_results) : delimiter_(delimiter), quote_(quote_results) {}

  // The next row's results go to the end of a delimited row, or of a JSON
  // row's results.
  void Reset(RowText& out) {
    row_ = &out;
    json_ = nullptr;
    count_ = 0;
  }
  void Reset(std::string& json) {
    row_ = nullptr;
    json_ = &json;
    count_ = 0;
  }
  std::size_t Count() const { return count_; }

  void Write(const ResultRow& row, double value, const std::string& text) override {
    if (json_ != nullptr) {
      AppendJsonResult(*json_, row, value, text, count_ == 0);
    } else {
      // Result texts hold digits, signs, 'E' and the separator: they need
      // quotes only when the separator holds the delimiter.
      if (quote_)
        AppendCsvCell(*row_, text, delimiter_);
      else
        *row_ += text;
      *row_ += delimiter_;
    }
    ++count_;
  }

  // A delimited result's text is written straight into the output.
  void WriteNumber(const ResultRow& row, double value, DecimalSeparator separator) override {
    if (json_ != nullptr || quote_) return Write(row, value, FormatResult(value, separator));
    char* const room = row_->Room(kResultTextRoom);
    const std::size_t size = WriteResult(value, separator, room);
    room[size] = delimiter_;
    row_->Commit(size + 1);
    ++count_;
  }

 private:
  RowText* row_ = nullptr;
  std::string* json_ = nullptr;
  char delimiter_;
  bool quote_;
  std::size_t count_ = 0;
};

// What every worker shares: the header's meaning and the options.
struct Layout {
  const BatchOptions& options;
  std::vector<Column> columns;
  bool has_id = false;
  char delimiter = ',';
  bool quote_results = false;
  std::size_t result_count = 0;
};

// Computes the rows of one block after another, with a record of its own.
class Worker {
 public:
  explicit Worker(const Layout& layout)
      : layout_(layout), texts_(data_.Texts()), sink_(layout.delimiter, layout.quote_results) {}

  // Fills block.out with the rows up to the first malformed one, which
  // goes into block.row_error; never throws.
  void Compute(Block& block) noexcept {
    try {
      for (const Record& r : block.records) {
        if (!Row(block, r)) return;
      }
    } catch (...) {
      block.row_failure = std::current_exception();
    }
  }

 private:
  bool Row(Block& block, const Record& r) {
    const Layout& l = layout_;
    const BatchOptions& o = l.options;
    const bool checked = block.Cells(r, l.delimiter, cells_);
    if (cells_.size() == 1 && cells_[0].empty()) return true;  // a blank line
    if (cells_.size() != l.columns.size()) {
      block.row_error = BatchInputError{
          r.line, std::to_string(cells_.size()) + " cells where the header has " + std::to_string(l.columns.size())};
      return false;
    }
    std::string_view id;
    for (std::size_t i = 0; i < cells_.size(); ++i) {
      const std::string_view cell = cells_[i];
      if (const char* problem = checked ? nullptr : TextProblem(cell)) {
        block.row_error = BatchInputError{r.line, problem};
        return false;
      }
      if (l.columns[i].kind == Column::kId)
        id = cell;
      else
        texts_[static_cast<std::size_t>(BoxNumber(l.columns[i].field) - 1)] = cell;
    }
    RowText& out = block.out;
    // Delimited results go straight into the output, after the id.
    if (o.json) {
      results_.clear();
      sink_.Reset(results_);
    } else {
      if (l.has_id) {
        AppendCsvCell(out, id, l.delimiter);
        out += l.delimiter;
      }
      sink_.Reset(out);
    }
    // A JSON row is written in the handler, so the message is not copied.
    const auto append_json = [&](const EngineError* error) {
      json_row_.clear();
      AppendRunJson(json_row_, l.has_id ? std::optional<std::string_view>(id) : std::nullopt, o.sheet, o.separator,
                    results_, error);
      out += json_row_;
    };
    std::string error_text;
    try {
      RunSheet(o.sheet, texts_, o.separator, sink_);
      if (o.json) append_json(nullptr);
    } catch (const EngineError& e) {
      if (o.json)
        append_json(&e);
      else
        error_text = ErrorCell(e);
    }
    if (!o.json) {
      out.append(l.result_count - sink_.Count(), l.delimiter);  // boxes not written
      AppendCsvCell(out, error_text, l.delimiter);
      out += "\r\n";
    }
    return true;
  }

  // The message, after the field whose text was refused: a press explained
  // anew finds it, so only rows that stop pay for it.
  std::string ErrorCell(const EngineError& e) {
    const BatchOptions& o = layout_.options;
    if (dynamic_cast<const EConvertError*>(&e) == nullptr) return DisplayMessage(e.Message());
    // Only here the row's texts go into the record; the other fields keep
    // the initial texts that texts_ shows.
    for (std::size_t i = 0; i < cells_.size(); ++i) {
      if (layout_.columns[i].kind == Column::kField) data_.Assign(layout_.columns[i].field, cells_[i]);
    }
    const ExplainedSheet explained = ExplainSheet(o.sheet, data_, o.separator);
    if (!explained.stop || !explained.stop->field) return DisplayMessage(e.Message());
    const Field field = *explained.stop->field;
    std::string cell(FieldInfoOf(field).name);
    cell.append(" («").append(FieldCaption(field)).append("»): ").append(e.Message());
    if (const char* hint = RefusalHint(data_.Get(field))) cell.append("; ").append(hint);
    return DisplayMessage(cell);
  }

  const Layout& layout_;
  // The initial texts, and a row's once it stops at a refused text.
  InitialData data_;
  // Each field's text for this row: its cell, or data_'s initial text for
  // a field with no column (every row sets the same columns).
  std::array<std::string_view, kFieldCount> texts_;
  std::string results_;  // this row's JSON results
  std::string json_row_;  // and the whole row
  RowSink sink_;
  std::vector<std::string_view> cells_;
};

// Prints a computed block; throws what ended the input at it.
void Emit(Block& block, std::ostream& out) {
  const std::string_view text = block.out.View();
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (block.row_failure) std::rethrow_exception(block.row_failure);
  if (block.row_error) throw *block.row_error;
  if (block.read_failure) std::rethrow_exception(block.read_failure);
  if (block.read_error) throw *block.read_error;
}

void RunInOrder(CsvReader& reader, const Layout& layout, std::ostream& out) {
  Block block;
  Worker worker(layout);
  do {
    block.Reset();
    reader.Fill(block);
    worker.Compute(block);
    Emit(block, out);
  } while (!block.last && out);  // output that fails ends the batch
}

// One reader thread, `jobs` workers and the calling thread as the writer,
// around a ring of blocks: the reader fills block i once block i - ring
// size is printed, workers take blocks in turn, the writer prints them in
// the order read. Each waits on a condition of its own and is woken only
// when what it waits for may be there: on a busy machine every needless
// wake-up costs a turn of the scheduler. The ring holds several blocks per
// worker, so that a worker the machine holds up for a while does not stop
// the others.
class Pipeline {
 public:
  // As many workers as can start, up to `jobs`; Started() is false when
  // not even the reader and one worker could (too little memory, a limit on
  // threads), and the caller computes on its own thread instead.
  Pipeline(CsvReader& reader, const Layout& layout, unsigned jobs)
      : reader_(reader), layout_(layout), ring_(kBlocksPerJob * std::size_t{jobs} + 2) {
    // Workers first: the reader takes input, which must not be lost when
    // the pipeline gives up.
    try {
      for (unsigned i = 0; i < jobs; ++i) {
        threads_.emplace_back([this] { Work(); });
        ++workers_;
      }
    } catch (const std::system_error&) {
      // Fewer workers compute the same rows; the output is the same.
    }
    if (workers_ == 0) return;
    try {
      threads_.emplace_back([this] { Read(); });
      reading_ = true;
    } catch (const std::system_error&) {
    }
  }

  bool Started() const noexcept { return reading_; }

  ~Pipeline() {
    {
      const std::lock_guard lock(mutex_);
      stop_ = true;
    }
    space_.notify_all();
    work_.notify_all();
    computed_.notify_all();
    for (std::thread& t : threads_) t.join();
  }

  void Write(std::ostream& out) {
    for (std::size_t i = 0;; ++i) {
      Slot& slot = ring_[i % ring_.size()];
      {
        std::unique_lock lock(mutex_);
        computed_.wait(lock, [&] { return slot.computed; });
      }
      Emit(slot.block, out);
      if (slot.block.last || !out) return;  // output that fails ends the batch
      {
        const std::lock_guard lock(mutex_);
        slot.computed = false;
        written_ = i + 1;
      }
      space_.notify_one();  // only the reader waits for a free slot
    }
  }

 private:
  struct Slot {
    Block block;
    bool computed = false;
  };

  void Read() {
    for (std::size_t i = 0;; ++i) {
      {
        std::unique_lock lock(mutex_);
        space_.wait(lock, [&] { return stop_ || i - written_ < ring_.size(); });
        if (stop_) return;
      }
      Block& block = ring_[i % ring_.size()].block;
      block.Reset();
      reader_.Fill(block);
      {
        const std::lock_guard lock(mutex_);
        read_ = i + 1;
        read_all_ = block.last;
      }
      if (block.last) {
        work_.notify_all();  // the workers left waiting end
        return;
      }
      work_.notify_one();
    }
  }

  void Work() {
    Worker worker(layout_);
    for (;;) {
      std::size_t i;
      {
        std::unique_lock lock(mutex_);
        work_.wait(lock, [&] { return stop_ || taken_ < read_ || read_all_; });
        if (stop_ || taken_ == read_) return;
        i = taken_++;
      }
      Slot& slot = ring_[i % ring_.size()];
      worker.Compute(slot.block);
      bool awaited;
      {
        const std::lock_guard lock(mutex_);
        slot.computed = true;
        awaited = i == written_;  // the block the writer waits for
      }
      if (awaited) computed_.notify_one();
    }
  }

  CsvReader& reader_;
  const Layout& layout_;
  std::vector<Slot> ring_;
  std::mutex mutex_;
  std::condition_variable space_;  // the reader waits for a printed block
  std::condition_variable work_;  // workers wait for a block read
  std::condition_variable computed_;  // the writer waits for the next block
  std::size_t read_ = 0;  // blocks filled
  std::size_t taken_ = 0;  // blocks handed to a worker
  std::size_t written_ = 0;  // blocks printed, their slots free again
  bool read_all_ = false;
  bool stop_ = false;
  std::vector<std::thread> threads_;
  unsigned workers_ = 0;
  bool reading_ = false;
};

}  // namespace

unsigned AvailableCores() noexcept {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    if (const int n = CPU_COUNT(&set); n > 0) return static_cast<unsigned>(n);
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

void RunBatch(const BatchOptions& options, std::istream& in, std::ostream& out) {
  CsvReader reader(in);
  const char delimiter = options.delimiter.value_or(GuessDelimiter(reader.PeekFirstLine()));
  reader.SetDelimiter(delimiter);

  Block header;
  if (!reader.Next(header)) throw BatchInputError{1, "the file is empty: a header row is needed"};
  const std::size_t line = header.records[0].line;
  std::vector<std::string_view> names;
  header.Cells(header.records[0], delimiter, names);

  Layout layout{options, {}, false, delimiter, false, 0};
  std::vector<Column>& columns = layout.columns;
  bool& has_id = layout.has_id;
  std::array<std::size_t, kFieldCount + 1> seen{};
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string_view name = names[i];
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
      throw BatchInputError{line, "columns " + std::to_string(other) + " and " + std::to_string(i + 1) + " both set " +
                                      std::string(FieldInfoOf(*field).name)};
    }
    other = i + 1;
    columns.push_back({Column::kField, *field});
  }

  // Result columns in the order a press writes them.
  const std::span<const ResultRow* const> order = SheetInfoOf(options.sheet).write_order;
  layout.result_count = order.size();
  layout.quote_results = options.separator.Utf8().find(delimiter) != std::string_view::npos;

  if (!options.json) {
    std::string head;
    if (has_id) {
      head += "id";
      head += delimiter;
    }
    for (const ResultRow* row : order) {
      std::string title;
      if (options.names) {
        title = row->code.empty() ? row->JoinedName() : std::string(row->code) + " " + row->JoinedName();
      } else {
        title = BoxName(row->box);
        title.append(" ").append(row->code);
      }
      AppendCsvCell(head, title, delimiter);
      head += delimiter;
    }
    head += "error\r\n";
    out << head;
  }

  if (options.jobs <= 1) {
    RunInOrder(reader, layout, out);
    return;
  }
  {
    Pipeline pipeline(reader, layout, options.jobs);
    if (pipeline.Started()) {
      pipeline.Write(out);
      return;
    }
  }
  RunInOrder(reader, layout, out);
}

}  // namespace eco::cli
