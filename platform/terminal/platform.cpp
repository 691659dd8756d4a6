#include "platform/terminal/platform.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <stdexcept>

#include "platform/terminal/headless_terminal.h"

namespace korva {

namespace {

// A standard descriptor the program was started without is taken by
// /dev/null, so that no file opened later gets its number and receives
// the snapshots, the messages or the script reads meant for it.
void keepStandardDescriptorsOpen() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) close(opened);
  }
}

}  // namespace

std::unique_ptr<Platform> makePlatform(int argc, char** argv, const std::string& program,
                                       int& exitCode, const DiskDecorator& decorate) {
  exitCode = 0;
  keepStandardDescriptorsOpen();
  OptionsResult parsed = parseOptions(argc, argv);
  if (!parsed.options) {
    std::fprintf(stderr, "%s: %s\n%s", program.c_str(), parsed.error.c_str(),
                 usageText(program).c_str());
    exitCode = 2;
    return nullptr;
  }
  auto platform = std::make_unique<Platform>();
  platform->options = *parsed.options;
  try {
    const PlatformOptions& o = platform->options;
    platform->disk = makeRealDisk(o.drives);
    if (decorate) platform->disk = decorate(std::move(platform->disk));
    platform->printer = makePrinter(o.printer);
    if (o.headless) {
      platform->terminal = HeadlessTerminal::onStandardStreams(o.carry, o.clock);
    } else {
      platform->terminal = makeCursesTerminal();
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", program.c_str(), e.what());
    exitCode = 1;
    return nullptr;
  }
  return platform;
}

}  // namespace korva
