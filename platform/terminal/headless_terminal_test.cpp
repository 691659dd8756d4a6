/*
 * Runs scripts held in strings through a HeadlessTerminal and the Console on top of it, checking
 * keys, snapshots and handover. Each test builds a Scripted, drives its console with waits, polls
 * and trap checks, and reads the collected output or screen. Handover is tested by giving one
 * Scripted the text another left over. The later tests use the same scripts to check the F10 trap
 * and line input.
 */
#include "platform/terminal/headless_terminal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/terminal/console.h"

namespace korva {
namespace {

// A headless terminal reading a script from a string, its snapshots kept.
struct Scripted {
  // The callbacks capture this, so a Scripted must stay where it was built. The cast keeps high
  // script bytes apart from the -1 that marks the end.
  explicit Scripted(std::string script, std::string carry = "")
      : text(std::move(script)),
        term([this] { return pos < text.size() ? static_cast<unsigned char>(text[pos++]) : -1; },
             [this](const std::string& s) { output += s; }, std::move(carry),
             "03-07-1986 10:11:12"),
        console(term) {}
  std::string text;
  // text, pos and output stand before term, whose callbacks use them, and term before console,
  // which is built from it.
  size_t pos = 0;
  std::string output;
  HeadlessTerminal term;
  Console console;
};

// The line end after <ENTER> gives no key of its own.
TEST(HeadlessTerminalTest, KeysAndNamedKeysArriveAtWaits) {
  Scripted s("ab<F1><ENTER>\n<SPACE><ESC><BS><NUL><F10>");
  const Key expected[] = {'a', 'b', functionKey(1), kEnter, kSpace, kEscape, kBackspace, 0, kF10};
  for (Key k : expected) EXPECT_EQ(s.console.waitKey(), k);
  EXPECT_THROW(s.console.waitKey(), ScriptExhausted);
}

TEST(HeadlessTerminalTest, ALessThanSignThatBeginsNoTokenStandsForItself) {
  Scripted s("<x>y");
  for (Key k : {Key{'<'}, Key{'x'}, Key{'>'}, Key{'y'}}) EXPECT_EQ(s.console.waitKey(), k);
}

// A '<' that begins no token stands for itself, and the '<' after it may
// begin one; a name that only looks like a key stays text.
TEST(HeadlessTerminalTest, OddTokensAreReadAsTheirCharacters) {
  struct Case {
    const char* script;
    std::vector<Key> keys;
  };
  // Each row lists the keys up to the end of the script, so a lost or extra character fails. In
  // "<<<F10>" each '<' is given up when the next one arrives, and only the third opens a token.
  const Case cases[] = {
      {"<<F1>", {'<', functionKey(1)}},
      {"<a<ENTER>b", {'<', 'a', kEnter, 'b'}},
      {"<<<F10>", {'<', '<', kF10}},
      {"<F9999999999>", {'<', 'F', '9', '9', '9', '9', '9', '9', '9', '9', '9', '9', '>'}},
      {"<F0>", {'<', 'F', '0', '>'}},
      {"<TICKS x>k", {'<', 'T', 'I', 'C', 'K', 'S', ' ', 'x', '>', 'k'}},
      {"<\nF1>", {'<', 'F', '1', '>'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Scripted s(c.script);
    for (Key k : c.keys) EXPECT_EQ(s.console.waitKey(), k);
    EXPECT_THROW(s.console.waitKey(), ScriptExhausted);
  }
}

// After two waits "<a<" has been read and the second '<' is still undecided. It travels as the
// carried text, and the sibling joins it to the unread "F2>".
TEST(HeadlessTerminalTest, APendingLessThanSignIsHandedOver) {
  Scripted s("<a<F2>");
  EXPECT_EQ(s.console.waitKey(), '<');
  EXPECT_EQ(s.console.waitKey(), 'a');
  std::vector<std::string> carried = s.term.handOverOptions();
  ASSERT_EQ(carried.size(), 2u);
  // The sibling reads on where this one stopped, after the carried text.
  Scripted sibling(s.text.substr(s.pos), carried[1]);
  EXPECT_EQ(sibling.console.waitKey(), functionKey(2));
}

// Polling brings the a into hand but does not press it; only a wait does.
TEST(HeadlessTerminalTest, LooksSeeNoScriptKeyWithoutWork) {
  Scripted s("a");
  for (int i = 0; i < 5; ++i) EXPECT_EQ(s.console.poll(), kNoKey);
  EXPECT_EQ(s.console.waitKey(), 'a');
}

TEST(HeadlessTerminalTest, WorkPressesTheKeyAtTheNthLook) {
  Scripted s("<WORK 3>x");
  EXPECT_EQ(s.console.poll(), kNoKey);
  EXPECT_EQ(s.console.poll(), kNoKey);
  EXPECT_EQ(s.console.poll(), 'x');
  EXPECT_EQ(s.console.poll(), kNoKey);
}

// The wait passes over the work token and returns Enter; the count of 2 starts with the first poll
// after it.
TEST(HeadlessTerminalTest, WorkReadAtAWaitCountsTheLooksAfterIt) {
  Scripted s("<WORK 2>x<ENTER>");
  EXPECT_EQ(s.console.waitKey(), kEnter);
  EXPECT_EQ(s.console.poll(), kNoKey);
  EXPECT_EQ(s.console.poll(), 'x');
}

// The three texts have equal length and share one place, so each fully replaces the one before.
// The snapshot falls at the second checkTrap, when only "during" is on screen.
TEST(HeadlessTerminalTest, WorkSnapshotIsTakenInTheMiddleOfTheWork) {
  Scripted s("<WORK 2><SNAP>k");
  s.console.printAt(1, 1, "before");
  s.console.checkTrap();
  s.console.printAt(1, 1, "during");
  s.console.checkTrap();
  s.console.printAt(1, 1, "after ");
  EXPECT_EQ(s.console.waitKey(), 'k');
  EXPECT_NE(s.output.find("during"), std::string::npos);
  EXPECT_EQ(s.output.find("before"), std::string::npos);
  EXPECT_EQ(s.output.find("after"), std::string::npos);
}

TEST(HeadlessTerminalTest, TypedAheadKeysComeAtTheNextLookUnlessFlushed) {
  Scripted kept("<AHEAD>q</AHEAD>z");
  EXPECT_EQ(kept.console.poll(), 'q');
  EXPECT_EQ(kept.console.waitKey(), 'z');
  Scripted dropped("<AHEAD><F1>q</AHEAD>z");
  // Flushing first reads the group, then drops F1 and q; the z is already in hand by then and is
  // kept.
  dropped.console.flushTypeAhead();
  EXPECT_EQ(dropped.console.waitKey(), 'z');
}

TEST(HeadlessTerminalTest, TicksPassBeforeTheNextKeyAndEndATimedWait) {
  Scripted quick("<SPACE><SPACE>");
  EXPECT_EQ(quick.console.waitKey(), kSpace);
  EXPECT_EQ(quick.console.waitKey(9), kSpace);
  Scripted slow("<SPACE><TICKS 10><SPACE>");
  EXPECT_EQ(slow.console.waitKey(), kSpace);
  // The 10 ticks reach the limit of 9, so the wait ends without a key; the space behind them is
  // left for the next wait.
  EXPECT_EQ(slow.console.waitKey(9), kNoKey);
  EXPECT_EQ(slow.console.ticks(), 10);
  EXPECT_EQ(slow.console.waitKey(), kSpace);
}

TEST(HeadlessTerminalTest, SnapshotShowsCursorRowsAndPcCharacters) {
  Scripted s("<SNAP><ATTRS>k");
  // Four characters from column 2 leave the cursor at column 6, hence the header 3,6. The blank
  // before A in the expected row is column 1.
  s.console.printAt(3, 2, std::string("A\x11\xc4\xd9"));
  EXPECT_EQ(s.console.waitKey(), 'k');
  std::string first = "--- screen 3,6\n";
  ASSERT_EQ(s.output.substr(0, first.size()), first);
  EXPECT_NE(s.output.find(" A◄─┘"), std::string::npos);
  // 25 rows, then another snapshot with 25 rows of attribute digits.
  size_t second = s.output.find("--- screen", 1);
  ASSERT_NE(second, std::string::npos);
  std::string plainRow;
  // The default colours, 7 on 1, make the attribute byte 0x17, so a full row is "17" eighty times.
  for (int c = 0; c < 80; ++c) plainRow += "17";
  EXPECT_NE(s.output.find(plainRow, second), std::string::npos);
}

TEST(HeadlessTerminalTest, ExhaustedScriptWritesALastSnapshot) {
  Scripted s("");
  EXPECT_THROW(s.console.waitKey(), ScriptExhausted);
  EXPECT_EQ(s.output.rfind("--- screen 1,1\n", 0), 0u);
}

// To find the typed-ahead t the poll must read on to the next token, so F3 is already taken from
// the stream and has to be carried.
TEST(HeadlessTerminalTest, TokenInHandIsCarriedToTheSibling) {
  Scripted s("<AHEAD>t</AHEAD><F3>rest");
  EXPECT_EQ(s.console.poll(), 't');  // the look reads the F3 into hand
  auto opts = s.term.handOverOptions();
  ASSERT_EQ(opts.size(), 2u);
  EXPECT_EQ(opts[1], "<F3>");
  // The sibling reads the carried text, then the rest of the stream.
  Scripted sibling("rest", opts[1]);
  for (Key k : {functionKey(3), Key{'r'}, Key{'e'}, Key{'s'}, Key{'t'}})
    EXPECT_EQ(sibling.console.waitKey(), k);
}

TEST(HeadlessTerminalTest, FixedClock) {
  Scripted s("");
  EXPECT_EQ(s.console.clock().date, "03-07-1986");
  EXPECT_EQ(s.console.clock().time, "10:11:12");
}

// Thrown by the handlers, so that a test can tell the trap fired.
struct Fired {};

// The first checkTrap only counts the work down; the F10 arrives at the second and fires there.
TEST(ConsoleTrapTest, ArmedF10AtALookFiresTheTrap) {
  Scripted s("<WORK 2><F10>");
  s.console.trap().setHandler([] { throw Fired{}; });
  s.console.trap().arm();
  s.console.checkTrap();
  EXPECT_THROW(s.console.checkTrap(), Fired);
}

// A handler alone does not turn F10 into a trap press; the trap has to be armed.
TEST(ConsoleTrapTest, DisarmedF10IsAnOrdinaryKey) {
  Scripted s("<F10>");
  s.console.trap().setHandler([] { throw Fired{}; });
  EXPECT_EQ(s.console.waitKey(), kF10);
}

// The c typed after F10 is still echoed, so the press was only recorded and the handler ran once
// the line was complete.
TEST(ConsoleTrapTest, F10DuringLineInputFiresAfterEnter) {
  Scripted s("ab<F10>c<ENTER>");
  s.console.trap().setHandler([] { throw Fired{}; });
  s.console.trap().arm();
  EXPECT_THROW(s.console.lineInput("? "), Fired);
  EXPECT_EQ(s.console.screen().rowText(1).substr(0, 5), "? abc");
}

// The wait for the space passes over the F10 without firing; the press fires at the first check
// after the hold ends.
TEST(ConsoleTrapTest, HeldTrapRemembersThePressUntilReleased) {
  Scripted s("<F10><SPACE>");
  s.console.trap().setHandler([] { throw Fired{}; });
  s.console.trap().arm();
  s.console.trap().hold(true);
  s.console.waitForSpace();
  s.console.trap().hold(false);
  EXPECT_THROW(s.console.checkTrap(), Fired);
}

// A key that checkTrap comes across during work is not lost: the next poll returns it.
TEST(ConsoleTrapTest, KeysSeenAtWorkBoundariesStayTypedAhead) {
  Scripted s("<WORK 1>x");
  s.console.checkTrap();
  EXPECT_EQ(s.console.poll(), 'x');
}

// Two backspaces cut "prog" to "pr" before OG is added. Enter moves the cursor to row 2.
TEST(ConsoleLineInputTest, EchoesEditsAndEnds) {
  Scripted s("prog<BS><BS>OG<ENTER>");
  EXPECT_EQ(s.console.lineInput("Name? "), "prOG");
  EXPECT_EQ(s.console.screen().rowText(1).substr(0, 12), "Name? prOG  ");
  EXPECT_EQ(s.console.screen().row(), 2);
}

// Of the 300 characters typed, the 45 beyond the limit are dropped, and Enter still ends the line.
TEST(ConsoleLineInputTest, TakesAtMost255Characters) {
  Scripted s(std::string(300, 'z') + "<ENTER>");
  EXPECT_EQ(s.console.lineInput("").size(), 255u);
}

}  // namespace
}  // namespace korva
