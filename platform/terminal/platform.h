#pragma once
// Everything a program takes from the machine, built once from the
// command line: the terminal (ncurses or headless), the disk, the printer.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/devices/disk.h"
#include "platform/devices/options.h"
#include "platform/devices/printer.h"
#include "platform/devices/printer_sink.h"
#include "platform/devices/real_disk.h"
#include "platform/terminal/terminal.h"

namespace korva {

struct Platform {
  PlatformOptions options;
  std::unique_ptr<Terminal> terminal;
  std::unique_ptr<Disk> disk;
  std::unique_ptr<Printer> printer;
};

// Factories of the real devices. Each throws std::runtime_error with a
// one-line message the program shows on standard error.
// The ncurses terminal: refuses no TERM, TERM=dumb, a standard input or
// output that is not a terminal, and a terminal smaller than 80x25.
std::unique_ptr<Terminal> makeCursesTerminal();

// Puts a disk in front of the real one (tests wrap it in a decorator).
using DiskDecorator = std::function<std::unique_ptr<Disk>(std::unique_ptr<Disk>)>;

// Parses the command line and builds the platform. On a bad command line it
// prints the usage text and sets exitCode to 2; on another failure it
// prints a one-line message and sets exitCode to 1. Returns null then.
// `decorate`, when given, wraps the real disk.
std::unique_ptr<Platform> makePlatform(int argc, char** argv, const std::string& program,
                                       int& exitCode, const DiskDecorator& decorate = {});

}  // namespace korva
