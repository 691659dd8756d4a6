/*
 * Picks where a command's bytes go and refuses an output that would overwrite one of its inputs.
 * openCommandOutput hands standard output and ordinary files to openOutput, and an existing device
 * or pipe to StreamOutput, which writes straight to the descriptor. Failures travel as OutputError
 * or ClosedPipe up to writingOutput, which turns them into an exit status, so the opening, writing
 * and finishing belong inside its callback.
 */
#include "faces/cli/command_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace korva {

namespace {

// A device or pipe named as the output (/dev/stdout, a FIFO): written as
// it stands, as a shell's redirection writes it; there is no file to
// replace, and a file put in its place would destroy it.
class StreamOutput : public ByteOutput {
 public:
  explicit StreamOutput(std::string target) : target_(std::move(target)) {
    // Without O_CREAT, a target that vanished since the stat is an error rather than a new file. A
    // failed open throws from the constructor, so the destructor never runs with -1.
    fd_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0) fail();
  }
  ~StreamOutput() override { ::close(fd_); }
  StreamOutput(const StreamOutput&) = delete;
  StreamOutput& operator=(const StreamOutput&) = delete;
  void write(std::string_view bytes) override {
    if (!writeAll(fd_, bytes)) {
      // The write can report EPIPE because runCommandLineMain ignores SIGPIPE; otherwise the
      // signal would end the process first.
      if (errno == EPIPE) throw ClosedPipe{};
      fail();
    }
  }
  // Nothing is left to put in place: write has already passed the bytes on.
  void finish() override {}

 private:
  [[noreturn]] void fail() const {
    throw OutputError("cannot write " + target_ + ": " + std::strerror(errno));
  }
  std::string target_;
  int fd_ = -1;
};

// stat follows links, so a link to a FIFO counts as one. A name that does not exist gives false
// and goes to openOutput.
bool isDeviceOrPipe(const std::string& target) {
  struct stat st {};
  return ::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

}  // namespace

std::string replacesProgramMessage(const std::string& program, const std::string& output,
                                   const std::string& advice) {
  return program + ": the output " + output + " would replace this input; " + advice;
}

bool isStandardOutput(const std::string& target) {
  return target.empty() || target == "-";
}

std::optional<std::string> outputReplacingProgram(const std::string& output,
                                                  const FileSet& programs,
                                                  const std::string& advice) {
  if (isStandardOutput(output)) return std::nullopt;
  std::optional<std::string> program = programs.find(output);
  if (!program) return std::nullopt;
  return replacesProgramMessage(*program, output, advice);
}

std::optional<std::string> outputReplacingProgram(const std::string& output,
                                                  const std::vector<std::string>& programs,
                                                  const std::string& advice) {
  FileSet set;
  // Each program is filed under its own name, so refusing ./A.BAS can name A.BAS as the input.
  for (const std::string& program : programs) set.add(program, program);
  return outputReplacingProgram(output, set, advice);
}

std::unique_ptr<ByteOutput> openCommandOutput(const std::string& target,
                                              const CommandContext& ctx) {
  if (isStandardOutput(target)) return openOutput({}, ctx.temporaries);
  if (isDeviceOrPipe(target)) return std::make_unique<StreamOutput>(target);
  return openOutput(target, ctx.temporaries);
}

// Other exceptions pass through: std::bad_alloc, for one, reaches runCommandLine, which reports it
// and returns kExitFailure.
int writingOutput(const CommandContext& ctx, const std::function<int()>& write) {
  try {
    return write();
  } catch (const OutputError& e) {
    reportError(ctx, e.what());
    return kExitFailure;
  } catch (const ClosedPipe&) {
    return kExitOk;
  }
}

}  // namespace korva
