/*
 * Checks the memory printer's output, its opening rules and its queued failures, with errorOf
 * giving 0 where nothing was thrown.
 */
#include "testing/memory_printer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/devices/basic_error.h"
#include "testing/error_of.h"

namespace korva {
namespace {

TEST(MemoryPrinter, KeepsBytesWithTheColumnRule) {
  MemoryPrinter p;
  p.open();
  p.write("\xff\r");
  p.writeLine(std::string(80, 'X'));
  p.writeLine("END");
  // The 80th X fills the row and the rule adds a line end there, so the one from writeLine leaves
  // an empty line before END.
  EXPECT_EQ(p.output(), "\xff\r" + std::string(80, 'X') + "\r\n\r\nEND\r\n");
  EXPECT_EQ(p.writes(), 3);
}

TEST(MemoryPrinter, WriteOnAClosedPrinterOpensIt) {
  MemoryPrinter p;
  p.write("A");
  EXPECT_TRUE(p.isOpen());
  EXPECT_EQ(p.opens(), 1);
  p.open();
  EXPECT_EQ(p.opens(), 1);
  p.close();
  EXPECT_FALSE(p.isOpen());
}

TEST(MemoryPrinter, ReopeningStartsAtColumnZero) {
  MemoryPrinter p;
  p.write(std::string(79, 'A'));
  p.close();
  p.open();
  // Had the column carried over, B would fill column 80 and a line end would stand between B and
  // C.
  p.write("BC");
  EXPECT_EQ(p.output(), std::string(79, 'A') + "BC");
}

TEST(MemoryPrinter, FailsTheChosenNumberOfWritesThenPrints) {
  MemoryPrinter p;
  p.open();
  p.failNextWrites(2, err::kOutOfPaper);
  EXPECT_EQ(errorOf([&] { p.writeLine("ONE"); }), err::kOutOfPaper);
  EXPECT_EQ(errorOf([&] { p.write("TWO"); }), err::kOutOfPaper);
  EXPECT_EQ(errorOf([&] { p.writeLine("THREE"); }), 0);
  EXPECT_EQ(p.output(), "THREE\r\n");
  // Only THREE counts; the two failed calls neither print nor raise the counter.
  EXPECT_EQ(p.writes(), 1);
}

TEST(MemoryPrinter, FailsTheChosenNumberOfOpens) {
  MemoryPrinter p;
  p.failNextOpens(1, err::kDeviceFault);
  EXPECT_EQ(errorOf([&] { p.open(); }), err::kDeviceFault);
  // The failed open must leave the printer closed, and it uses up the one queued failure, so the
  // next open succeeds.
  EXPECT_FALSE(p.isOpen());
  EXPECT_EQ(errorOf([&] { p.open(); }), 0);
  EXPECT_TRUE(p.isOpen());
}

}  // namespace
}  // namespace korva
