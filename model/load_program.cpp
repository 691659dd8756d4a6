/*
 * Turns the bytes of a program, from a descriptor or from memory, into a ProgramModel. The bytes
 * are made text if they were saved otherwise and split into lines; ModelBuilder then reads line
 * after line, appending what it finds to one store shared by the whole model. A line that cannot
 * be taken ends the reading with a ModelStop, and the later steps still run on the lines before
 * it. A file that cannot be read, or is damaged, throws LoadError instead, and no model comes
 * back.
 */
#include "model/load_program.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "model/program_names.h"
#include "platform/devices/text_lines.h"

namespace korva {

namespace {

constexpr std::string_view kByteOrderMark = kUtf8ByteOrderMark;

// An empty line counts as blank too, since all_of holds for an empty range.
bool isBlankLine(std::string_view line) {
  return std::all_of(line.begin(), line.end(), [](char c) { return c == ' ' || c == '\t'; });
}

// Moves every place of a reading made of the line's text after `start`
// bytes back onto the line as read; `pieces` are its pieces.
void shiftReading(LineReadingView& reading, std::span<Piece> pieces, std::uint32_t start) {
  if (start == 0) return;
  // Columns count from 1: after the three bytes of a byte-order mark, column 1 becomes 4. A line
  // without a number has no number column to move.
  if (reading.numbered) reading.numberColumn += start;
  for (auto& p : pieces) p.column += start;
}

// Where a code line's pieces, statements and operands stand in the store.
struct StoreRange {
  // Indices rather than spans, because the store's vectors may move their elements as they grow.
  std::uint32_t firstPiece = 0, pieces = 0;
  std::uint32_t firstStatement = 0, statements = 0;
  std::uint32_t firstOperand = 0, operands = 0;
};

// The range must lie within `all`; subspan does not check it.
template <typename T>
std::span<const T> rangeOf(const std::vector<T>& all, std::uint32_t first, std::uint32_t count) {
  return std::span<const T>(all).subspan(first, count);
}

// Fills in a model whose `lines` are already set; build() is meant to run once. It holds
// references to the model and the options, so both must outlive it.
class ModelBuilder {
 public:
  ModelBuilder(ProgramModel& model, const LoadOptions& options)
      : model_(model), options_(options) {}

  // The order matters. Views are bound once no vector of the store can grow again, the flow is
  // built from those views, and the references need the flow's numbering of statements and
  // operands.
  void build() {
    model_.code.reserve(model_.lines.size());
    model_.statements.reserve(model_.lines.size());
    reserveStore();
    for (size_t i = 0; i < model_.lines.size() && !model_.stop; ++i) readFileLine(i);
    bindViews();
    flow();
    references();
    readNames(model_);
  }

 private:
  // Room for more than most programs hold, so that the store is seldom
  // copied as it grows (room never written costs no memory): a piece for
  // every three bytes, three statements and two operands a line.
  void reserveStore() {
    size_t bytes = 0;
    for (const auto& line : model_.lines) bytes += line.size();
    const size_t lines = model_.lines.size();
    // For 100 lines of 30 bytes this makes room for 3000 / 3 + 100 = 1100 pieces, 300 statements
    // and 200 operands. It is only a guess at the size: a denser program still loads.
    model_.store.pieces.reserve(bytes / 3 + lines);
    model_.store.statements.reserve(3 * lines);
    model_.store.operands.reserve(2 * lines);
    ranges_.reserve(lines);
  }

  // The note carries the number of the last numbered line before it, 0 when there is none. A long
  // line is noted before its own number is read, so it too gets the number before it.
  void note(LoadNoteKind kind, NoteSeverity severity, std::string text, long fileLine) {
    model_.diagnostics.push_back({kind, severity, std::move(text), lastNumber_, fileLine});
  }

  // Reads one line of the file. A blank line leaves only its note and a refused one only the stop;
  // any other adds exactly one entry each to `ranges_`, `code` and `statements`, so that one index
  // serves all three.
  void readFileLine(size_t i) {
    const std::string_view text = model_.lines[i];
    const long fileLine = static_cast<long>(i + 1);
    std::uint32_t start = 0;
    // The mark counts only on the first line of the file; on a later line its bytes are read as
    // text.
    if (i == 0 && text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
      start = static_cast<std::uint32_t>(kByteOrderMark.size());
      note(LoadNoteKind::ByteOrderMark, NoteSeverity::Note,
           "a UTF-8 byte-order mark before the first line is skipped", fileLine);
    }
    std::string_view rest = std::string_view(text).substr(start);
    if (isBlankLine(rest)) {
      note(LoadNoteKind::BlankLine, NoteSeverity::Note,
           "line " + std::to_string(fileLine) + " is blank; it is skipped, as LOAD skips it",
           fileLine);
      return;
    }
    // The length leaves out a byte-order mark. The line is still read whole; this is only a
    // warning.
    if (rest.size() > kMostLineCharacters) {
      note(LoadNoteKind::LongLine, NoteSeverity::Warning,
           "line " + std::to_string(fileLine) + " has " + std::to_string(rest.size()) +
               " characters; the interpreter's LOAD takes " + std::to_string(kMostLineCharacters) +
               " and stops with \"Line buffer overflow\"",
           fileLine);
    }
    ModelCodeLine line;
    line.fileLine = fileLine;
    line.textStart = start;
    auto& store = model_.store;
    StoreRange range;
    // Taken before the reader appends, so it is the index of this line's first piece.
    range.firstPiece = static_cast<std::uint32_t>(store.pieces.size());
    // The view returned is good only until the store grows again; its size is kept in `range`, and
    // bindViews makes the lasting view.
    line.reading = lineReader_.readAppending(rest, store.pieces);
    range.pieces = static_cast<std::uint32_t>(line.reading.pieces.size());
    // This must come before the statements are read: their reader is given the whole file line,
    // mark included, so the columns must count in that text.
    shiftReading(line.reading, std::span<Piece>(store.pieces).subspan(range.firstPiece), start);
    if (!line.reading.numbered) {
      if (!options_.unnumbered) {
        stop("line " + std::to_string(fileLine) + " has no line number (try --unnumbered)", text,
             fileLine);
        return;
      }
      line.numbered = false;
      // `lastNumber_` stays as it is, so several unnumbered lines in a row all take the number of
      // the same numbered line, or 0 before the first.
      line.number = lastNumber_;
    } else {
      if (line.reading.number > kHighestLineNumber) {
        stop("line " + std::to_string(fileLine) + " has the number " +
                 std::to_string(line.reading.number) + ", above " +
                 std::to_string(kHighestLineNumber),
             text, fileLine);
        return;
      }
      line.number = line.reading.number;
      lastNumber_ = line.number;
    }
    range.firstStatement = static_cast<std::uint32_t>(store.statements.size());
    range.firstOperand = static_cast<std::uint32_t>(store.operands.size());
    line.code = statementsReader_.readAppending(line.reading.pieces, text, store.statements,
                                                store.operands);
    range.statements = static_cast<std::uint32_t>(line.code.statements.size());
    range.operands = static_cast<std::uint32_t>(line.code.operands.size());
    ranges_.push_back(range);
    ModelStatement s;
    s.number = line.number;
    s.fileLine = fileLine;
    if (line.numbered) {
      s.place = {fileLine, static_cast<long>(line.reading.numberColumn),
                 static_cast<int>(line.reading.numberLength)};
    } else {
      // The zero length is what tells an unnumbered line from the numbered one whose number it
      // shares.
      s.place = {fileLine, 1, 0};
    }
    // The size before the push is the index the line is about to get.
    s.code = static_cast<std::uint32_t>(model_.code.size());
    model_.statements.push_back(s);
    model_.code.push_back(std::move(line));
  }

  // The line refused keeps nothing in the store.
  void stop(std::string message, std::string_view text, long fileLine) {
    model_.stop = ModelStop{std::move(message), std::string(text), fileLine};
    const std::uint32_t kept =
        ranges_.empty() ? 0 : ranges_.back().firstPiece + ranges_.back().pieces;
    model_.store.pieces.resize(kept);
  }

  // The store has stopped growing: each code line's views point into it.
  void bindViews() {
    const auto& store = model_.store;
    // Nothing may be added to the store after this, or the spans could be left pointing at freed
    // memory.
    for (size_t i = 0; i < model_.code.size(); ++i) {
      const StoreRange& r = ranges_[i];
      model_.code[i].reading.pieces = rangeOf(store.pieces, r.firstPiece, r.pieces);
      model_.code[i].code.statements = rangeOf(store.statements, r.firstStatement, r.statements);
      model_.code[i].code.operands = rangeOf(store.operands, r.firstOperand, r.operands);
    }
  }

  void flow() {
    std::vector<FlowLineInput> input;
    input.reserve(model_.code.size());
    for (const auto& line : model_.code) {
      input.push_back({line.number, line.numbered,
                       model_.lines[static_cast<size_t>(line.fileLine - 1)], line.reading.pieces,
                       line.code});
    }
    model_.flow = buildProgramFlow(input);
  }

  // Makes one reference for each line-number operand, in file order. The table of defined numbers
  // is filled first, so that a jump forward finds its target.
  void references() {
    // By number: every line's number is at most 65529 here.
    std::vector<bool> defined(static_cast<size_t>(kHighestLineNumber) + 1, false);
    for (const auto& s : model_.statements) {
      // An unnumbered line does not define the number it borrows.
      if (model_.code[s.code].numbered) defined[static_cast<size_t>(s.number)] = true;
    }
    // The range is tested before the table is indexed, since a target can be any number written in
    // the program.
    auto isDefined = [&](long n) {
      return n >= 0 && n <= kHighestLineNumber && defined[static_cast<size_t>(n)];
    };
    model_.references.reserve(model_.flow.operandStart.back());
    for (std::uint32_t i = 0; i < model_.code.size(); ++i) {
      const ModelCodeLine& line = model_.code[i];
      const auto& statements = line.code.statements;
      for (std::uint32_t j = 0; j < statements.size(); ++j) {
        const Statement& s = statements[j];
        // `firstOperand` and `piece` count within the line, not over the store.
        for (std::uint32_t o = s.firstOperand; o < s.firstOperand + s.operandCount; ++o) {
          const LineOperand& op = line.code.operands[o];
          ModelReference r;
          r.source = line.number;
          r.target = op.target;
          r.kind = op.kind;
          r.place = {line.fileLine, static_cast<long>(op.column), static_cast<int>(op.length)};
          r.invalid = op.target > kHighestLineNumber;
          r.missing = !r.invalid && !isDefined(op.target);
          r.off = op.off;
          r.stored = op.stored;
          // In a line whose first statement is number 5 over the program, the third (j = 2) is 7.
          r.statement = model_.flow.lineStart[i] + j;
          // An operand is split when its own number goes on, or when it starts right where the one
          // before it ends: one at column 9 with length 4 touches one at column 13.
          r.split = goesOn(line, op) ||
                    (!model_.references.empty() && adjacent(model_.references.back(), r));
          if (r.split && !model_.references.empty() && adjacent(model_.references.back(), r)) {
            // The earlier one was stored before its neighbour was known, so it is marked now.
            model_.references.back().split = true;
          }
          model_.references.push_back(r);
        }
      }
    }
  }

  // Whether the operand's number goes on in the next piece: it was written
  // above 65529.
  static bool goesOn(const ModelCodeLine& line, const LineOperand& op) {
    const Piece& p = line.reading.pieces[op.piece];
    return p.kind == PieceKind::LineNumber && p.sign == kNumberGoesOn;
  }

  static bool adjacent(const ModelReference& a, const ModelReference& b) {
    return a.place.fileLine == b.place.fileLine &&
           a.place.column + a.place.length == b.place.column;
  }

  ProgramModel& model_;
  const LoadOptions& options_;
  // The number of the last numbered line accepted, 0 before the first.
  long lastNumber_ = 0;
  std::vector<StoreRange> ranges_;  // per code line
  LineReader lineReader_{StoredBytes::Dropped};
  StatementsReader statementsReader_;
};

// Reads up to the end of the file, since one read may return less than was asked for, as a pipe
// often does.
std::string readAll(int fd, const std::string& name) {
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    // A signal interrupted the read before any byte came; it is simply tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw LoadError(name + ": cannot read: " + std::strerror(errno));
    if (n == 0) return bytes;
    bytes.append(buffer, static_cast<size_t>(n));
    // Tested after each chunk, so no more than one buffer is held beyond the limit. A file of
    // exactly the limit passes.
    if (bytes.size() > kMostProgramBytes) {
      throw LoadError(name + ": larger than " + std::to_string(kMostProgramBytes / 1024 / 1024) +
                      " MB; not a BASIC program");
    }
  }
}

std::string readFile(const std::string& path, const std::string& name) {
  const bool standardInput = path == "-";
  // O_CLOEXEC keeps the descriptor out of programs started by exec, and O_NOCTTY keeps a terminal
  // opened by path from becoming the controlling one.
  const int fd =
      standardInput ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) throw LoadError(path + ": cannot open: " + std::strerror(errno));
  // Closes the file on every way out, the throws below included; standard input is not ours to
  // close.
  struct Closer {
    int fd;
    bool owned;
    ~Closer() {
      if (owned) ::close(fd);
    }
  } closer{fd, !standardInput};
  struct stat st {};
  if (::fstat(fd, &st) != 0) throw LoadError(name + ": cannot read: " + std::strerror(errno));
  // A directory opens for reading without an error, so it is told apart here, with a message of
  // its own.
  if (S_ISDIR(st.st_mode)) throw LoadError(name + ": is a directory, not a BASIC program");
  return readAll(fd, name);
}

// The model of a program whose bytes the model may keep.
ProgramModel loadOwnBytes(std::string bytes, const std::string& name, const LoadOptions& options) {
  ProgramModel model;
  model.programName = name;
  model.form = programForm(bytes);
  if (model.form == ProgramForm::Text) {
    model.lines = ModelLines::ofFile(std::move(bytes));
  } else {
    try {
      model.lines = ModelLines::ofFile(detokenise(bytes));
    } catch (const TokenisedError& e) {
      throw LoadError(name + ": damaged " + programFormName(model.form) + " program: " + e.what());
    }
  }
  model.charset = textCharsetOf(model.lines.views());
  ModelBuilder(model, options).build();
  // The return moves the model at most, and a moved vector keeps its buffer, so the views bound by
  // the builder still hold.
  return model;
}

}  // namespace

ProgramModel loadProgramBytes(std::string_view bytes, const std::string& name,
                              const LoadOptions& options) {
  // The model's lines are views into bytes it owns, so the caller's bytes are copied and may go
  // after the call.
  return loadOwnBytes(std::string(bytes), name, options);
}

ProgramModel loadProgram(const std::string& path, const LoadOptions& options) {
  const std::string name = path == "-" ? "<stdin>" : path;
  return loadOwnBytes(readFile(path, name), name, options);
}

}  // namespace korva
