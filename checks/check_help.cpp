// The help of every check: what it finds, why that is a fault, and a
// wrong and a right example, for --explain, the SARIF rules and the
// manual page.
#include <map>

#include "checks/check_registry.h"

namespace korva {

namespace {

// Each key must equal the name of a check in allChecks(), since checkHelp looks the entry up by
// that name. The four strings of an entry are the summary, the text, the wrong example and the
// right one, in the order of CheckHelp's fields. The summary goes without a full stop because
// explainCheck adds it. The examples are programs that the tests load and run through the check,
// so a change to one must keep the wrong one giving a finding and the right one none.
const std::map<std::string_view, CheckHelp>& helpTable() {
  // Built on the first call and kept until the program ends, so references into it stay good. The
  // views point at string literals, which live as long.
  static const std::map<std::string_view, CheckHelp> table = {
      {"undefined-line",
       {"A reference to a line number that no line of the program defines",
        "A GOTO, GOSUB, THEN, ELSE, RESTORE, RESUME, RUN, ON ... GOTO list, event trap, "
        "CHAIN's DELETE range or ERL = comparison names a line that does not exist. When "
        "the statement runs, the interpreter stops with \"Undefined line number\" (an ERL "
        "compared with it is never equal); often the line was renumbered or deleted by hand. "
        "A target 0 where 0 means none (ON ERROR GOTO 0, RESUME 0) is not reported, nor the "
        "bounds of ERL > 1000 and the like.",
        "10 INPUT A\n20 IF A > 0 THEN 50\n30 END\n40 PRINT A",
        "10 INPUT A\n20 IF A > 0 THEN 40\n30 END\n40 PRINT A"}},
      {"duplicate-line",
       {"A line number defined twice",
        "When the interpreter loads a program, a line with the number of an earlier one "
        "replaces it: only the last line of that number is kept, and the first one is lost "
        "without a word. Both places are named.",
        "10 PRINT \"START\"\n20 GOSUB 100\n20 END\n100 RETURN",
        "10 PRINT \"START\"\n20 GOSUB 100\n30 END\n100 RETURN"}},
      {"invalid-line",
       {"A reference to a number above 65529, which no line can have",
        "Line numbers run from 0 to 65529. A jump to a larger number can never reach a line; "
        "it is usually a typing slip or a number cut from another program.",
        "10 GOTO 70000", "10 GOTO 7000\n7000 END"}},
      {"line-order",
       {"A line whose number is below the line before it",
        "The interpreter sorts the lines by number when it loads the program, so lines that "
        "stand out of order in the file run in another order than they are read. An equal "
        "number is reported by duplicate-line instead.",
        "10 PRINT \"A\"\n30 PRINT \"C\"\n20 PRINT \"B\"",
        "10 PRINT \"A\"\n20 PRINT \"B\"\n30 PRINT \"C\""}},
      {"unreachable",
       {"Lines that no jump reaches and that the line before does not run on into",
        "A line runs when control falls into it from the line before or a GOTO, GOSUB, "
        "THEN, ELSE, RESUME, RUN or trap names it. Lines after a GOTO, END or RETURN that "
        "nothing names never run: either a jump to them was lost or they are left over. "
        "Lines of remarks or DATA alone are not reported.",
        "10 GOTO 40\n20 PRINT \"NEVER\"\n30 END\n40 END",
        "10 GOSUB 20: GOTO 40\n20 PRINT \"ONCE\"\n30 RETURN\n40 END"}},
      {"gosub-no-return",
       {"A GOSUB target from which no RETURN can be reached",
        "A routine called with GOSUB must end in RETURN. One that leaves by GOTO instead "
        "leaves its return address on the interpreter's stack: called often enough, the "
        "program stops with \"Out of memory\". The routine is followed through GOTO, THEN, "
        "ELSE, ON ... GOTO, loops and the routines it calls (a call goes on only when the "
        "routine called can return). A routine every way through which ends the program "
        "(END, SYSTEM, RUN, CHAIN), such as an exit handler, is not reported.",
        "10 GOSUB 100\n20 GOTO 10\n100 PRINT \"HELLO\"\n110 GOTO 10",
        "10 GOSUB 100\n20 GOTO 10\n100 PRINT \"HELLO\"\n110 RETURN"}},
      {"dead-after-jump",
       {"A statement after a jump on the same line, which can never run",
        "After GOTO, RETURN, END or a THEN with a line number, the rest of the line never "
        "runs: the rest of a line that holds IF ... THEN 100 belongs to that THEN, so it is "
        "skipped when the condition fails and jumped over when it holds. A second IF put "
        "after the first on one line is the usual case. Remarks are passed over, and so is "
        "what follows STOP, where CONT goes on.",
        "10 INPUT P, J\n20 IF P = 0 THEN 100: IF J = 0 THEN 200\n30 END\n100 END\n200 END",
        "10 INPUT P, J\n20 IF P = 0 THEN 100\n30 IF J = 0 THEN 200\n40 END\n100 END\n200 END"}},
      {"jump-into-loop",
       {"A GOTO or THEN into the body of a FOR or WHILE loop from outside it",
        "A jump into a loop's body from code that runs after the loop was left, or from "
        "code before it, skips its FOR or WHILE: the NEXT then counts on a loop that is no "
        "longer running, or stops with \"NEXT without FOR\". Code that the body jumps out "
        "to and that jumps back in is the loop's own and is not reported.",
        "10 FOR I = 1 TO 2\n20 IF I = 2 THEN 50\n30 PRINT I\n40 NEXT I\n50 IF Y = 5 THEN 30\n"
        "60 END",
        "10 FOR I = 1 TO 2\n20 IF I = 2 THEN 50\n30 PRINT I\n40 NEXT I\n50 IF Y = 5 THEN 10\n"
        "60 END"}},
      {"for-next",
       {"A NEXT without its FOR, a FOR without a NEXT, or a WEND without its WHILE",
        "Read along the program's flow, a NEXT must find its FOR open, and a FOR must meet a "
        "NEXT that can close it (WHILE and WEND alike); otherwise the interpreter stops "
        "with \"NEXT without FOR\" or \"FOR without NEXT\". A NEXT naming another "
        "loop's variable is reported too. A routine starts with no loop open, as NEXT looks "
        "no further back than the GOSUB.",
        "10 FOR I = 1 TO 3\n20 FOR J = 1 TO 3\n30 PRINT I * J\n40 NEXT I\n50 NEXT J",
        "10 FOR I = 1 TO 3\n20 FOR J = 1 TO 3\n30 PRINT I * J\n40 NEXT J\n50 NEXT I"}},
      {"never-assigned",
       {"A variable the program reads but never gives a value",
        "A variable that no assignment, INPUT, READ, FOR, FIELD, SWAP or COMMON ever sets "
        "is always 0 or \"\": the conditions on it never change. Usually it is another "
        "variable's name misspelt, or the line that set it was lost. Names passed to CALL "
        "or to graphics GET and PUT, and code that never runs, are passed over. Off "
        "unless enabled.",
        "10 INPUT \"HOW MANY\"; NUM\n20 FOR I = 1 TO NUMB: PRINT I: NEXT I",
        "10 INPUT \"HOW MANY\"; NUM\n20 FOR I = 1 TO NUM: PRINT I: NEXT I"}},
      {"long-line",
       {"A line longer than the 255 characters the interpreter's LOAD takes",
        "LOAD stops at a line of more than 255 characters with \"Line buffer overflow\", "
        "and the rest of the program is lost: split the line in two. (The wrong example "
        "stands for a line of 256 characters or more.)",
        "10 A$ = \"...\": REM ... one line of 256 characters",
        "10 A$ = \"...\"\n20 REM ... the rest on a line of its own"}},
      {"falls-into",
       {"A routine that runs on into the next routine",
        "When a routine's last line has no RETURN or GOTO, control runs on into the "
        "routine that follows, whose RETURN then ends both. Sometimes meant, as a second "
        "entry to one routine; often a RETURN was lost. Off unless enabled.",
        "10 GOSUB 100: GOSUB 200: END\n100 PRINT \"FIRST\"\n200 PRINT \"SECOND\"\n"
        "210 RETURN",
        "10 GOSUB 100: GOSUB 200: END\n100 PRINT \"FIRST\": RETURN\n200 PRINT \"SECOND\"\n"
        "210 RETURN"}},
      {"used-once",
       {"A variable that appears in one statement only",
        "A variable used once is either assigned and never read or read and never "
        "assigned; most often it is the misspelling of another name, which the interpreter "
        "takes as a new variable of value 0 or \"\". Off unless enabled, since programs "
        "also use a variable once on purpose.",
        "10 SCORE = 5\n20 PRINT SCOR", "10 SCORE = 5\n20 PRINT SCORE"}},
      {"unused-fn",
       {"A DEF FN function that no statement calls",
        "A function defined with DEF FN and never called is dead code, or the calls use "
        "another name by mistake. Names are compared without their type sign.",
        "10 DEF FNSQ(X) = X * X\n20 PRINT FNSQUARE(3)",
        "10 DEF FNSQ(X) = X * X\n20 PRINT FNSQ(3)"}},
  };
  // The map sorts by name, so the order in which the entries are written has no effect.
  return table;
}

// The lines of an example, each indented as the terminal shows code.
std::string indented(std::string_view lines) {
  // The first line has no newline before it, so its indent is put in here.
  std::string out = "    ";
  for (char c : lines) {
    out += c;
    // Every newline is followed by the next line's indent: "10 GOTO 7000\n7000 END" becomes two
    // lines of four spaces and code. An example that ended in a newline would gain a last line of
    // spaces alone, so the table's examples end without one.
    if (c == '\n') out += "    ";
  }
  // explainCheck counts on this closing newline when it sets the next heading apart by a blank
  // line.
  return out + "\n";
}

// The text broken into lines of at most `width` characters between words.
std::string wrapped(std::string_view text, size_t width) {
  // Words are placed greedily: each goes on the current line if it fits and otherwise starts the
  // next one. Nothing is put after the last word, so the caller adds the line end.
  std::string out;
  // Counts the characters in the current output line, and is 0 just when no character stands on it
  // yet.
  size_t lineLength = 0;
  while (!text.empty()) {
    // With no space left this is npos, and substr then takes all the rest as the last word.
    size_t end = text.find(' ');
    std::string_view word = text.substr(0, end);
    // The test for npos is needed: npos + 1 wraps round to 0, so the text would never get shorter
    // and the loop would not end.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    // The 1 is the space that would go before the word. At width 79 a line of 70 characters still
    // takes a word of 8 (70 + 1 + 8 = 79), but a word of 9 goes to the next line. The test for a
    // line already begun keeps an overlong word from leaving an empty line before it; such a word
    // is not cut and overruns the width.
    if (lineLength > 0 && lineLength + 1 + word.size() > width) {
      // The newline takes the place of the space between the words, so no line ends in a space
      // that was put there for joining.
      out += '\n';
      lineLength = 0;
    } else if (lineLength > 0) {
      // The first word of a line gets no space before it.
      out += ' ';
      ++lineLength;
    }
    out += word;
    // Counts bytes, which equals the columns shown as long as the help is plain ASCII.
    lineLength += word.size();
  }
  return out;
}

// The width of the help on a terminal.
constexpr size_t kHelpWidth = 79;

}  // namespace

// Gives a reference in every case: a check without an entry gets a help of four empty strings,
// which a caller can tell by its empty summary.
const CheckHelp& checkHelp(const CheckInfo& check) {
  // Static, because a reference to it is handed out and must outlive the call.
  static const CheckHelp none{};
  // string_view keys compare by their characters, so the name need not be the same literal as the
  // key.
  auto it = helpTable().find(check.name);
  return it == helpTable().end() ? none : it->second;
}

// Builds the head, the paragraph and both examples as one text ending in a newline, ready to
// print.
std::string explainCheck(const CheckInfo& check) {
  const CheckHelp& help = checkHelp(check);
  // The head is put together before it is wrapped, so that the name, the severity and the summary
  // share lines and the width holds for them as a whole.
  std::string head(check.name);
  // For unused-fn this gives "unused-fn (warning): A DEF FN function that no statement calls."; a
  // check that is off by default reads "used-once (note, off unless enabled): ...".
  head += " (" + std::string(severityName(check.severity)) +
          (check.byDefault ? "" : ", off unless enabled") + "): " + std::string(help.summary) + ".";
  // Only the prose is wrapped. The examples keep their own line breaks, since in BASIC a line
  // break ends a program line. A single newline before "Right:" is enough for a blank line, as the
  // indented example before it already ends in one.
  return wrapped(head, kHelpWidth) + "\n\n" + wrapped(help.text, kHelpWidth) + "\n\nWrong:\n" +
         indented(help.wrong) + "\nRight:\n" + indented(help.right);
}

}  // namespace korva
