#include "faces/cli/process_command.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <new>
#include <set>
#include <system_error>
#include <thread>

#include "engine/analysis/process_program.h"
#include "faces/cli/command_output.h"
#include "faces/cli/common_options.h"
#include "faces/cli/deferred_sync.h"
#include "faces/cli/group_commit.h"
#include "faces/cli/output_target.h"
#include "faces/cli/processing_clock.h"
#include "faces/cli/program_input.h"
#include "faces/cli/progress_line.h"
#include "faces/cli/same_file.h"
#include "faces/cli/stderr_observer.h"
#include "platform/devices/basic_error.h"
#include "platform/devices/real_disk.h"

namespace korva {

namespace {

constexpr size_t kHeaderNameLength = 14;

enum class Outcome { Complete, Stopped, Unreadable, NotWritten };

struct ProgramResult {
  Outcome outcome = Outcome::Complete;
  std::string messages;  // diagnostics and errors, in the order they arose
};

struct ProgramJob {
  std::string input;
  std::string target;
  std::string refusal;  // set when the job must not run
};

void addMessage(ProgramResult& r, Outcome outcome, const std::string& text) {
  r.outcome = outcome;
  r.messages += std::string(kProgramName) + ": " + text + "\n";
}

std::string engineFailure(const std::string& name, const BasicError& e) {
  if (e.number() == 6 || e.number() == 63) {
    return name + ": the program is too large for a cross-reference file";
  }
  return name + ": " + e.what();
}

// The cross-reference file being written: a failure to write it (a full
// disk) is an output failure that names the file, not a stop of the
// processing.
class TargetRecords : public RecordFile {
 public:
  TargetRecords(RecordFile& file, const std::string& target) : file_(file), target_(target) {}
  void read(long record, Record& out) override {
    guarded([&] { file_.read(record, out); });
  }
  void write(long record, const Record& in) override {
    guarded([&] { file_.write(record, in); });
  }
  void sync() override {
    guarded([&] { file_.sync(); });
  }
  long size() override { return file_.size(); }
  void close() override {
    guarded([&] { file_.close(); });
  }

 private:
  template <typename Step>
  void guarded(Step step) {
    try {
      step();
    } catch (const BasicError& e) {
      throw OutputError("cannot write " + target_ + ": " + e.what());
    }
  }
  RecordFile& file_;
  const std::string& target_;
};

// Writes the cross-reference file through a second descriptor of the
// temporary file; the file's own descriptor stays open for its commit.
void processInto(ProgramInput& in, ReplacementFile& out, const ProcessingOptions& options,
                 StderrObserver& observer) {
  int fd = ::dup(out.descriptor());
  if (fd < 0) throw OutputError("cannot write " + out.target() + ": " + std::strerror(errno));
  std::unique_ptr<RecordFile> xref = makeDescriptorRecordFile(fd, false);
  TargetRecords target(*xref, out.target());
  DeferredSyncRecords unsynced(target);
  processProgram(*in.reader, unsynced, options, observer);
  target.close();
}

// Processes one program; a complete file is handed back in `written`,
// still to be committed.
ProgramResult processOne(const ProgramJob& job, ProcessingOptions options, bool quiet,
                         ProgressLine& progress, TemporaryFiles* temporaries,
                         std::unique_ptr<ReplacementFile>& written) {
  ProgramResult result;
  if (!job.refusal.empty()) {
    addMessage(result, Outcome::NotWritten, job.refusal);
    return result;
  }
  try {
    ProgramInput in = openProgram(job.input);
    progress.started(job.input, in.size, in.bytesRead);
    options.sourceName = job.input == kStandardInput ? "" : headerSourceName(job.input);
    StderrObserver observer(in.name, quiet);
    try {
      auto out = std::make_unique<ReplacementFile>(job.target, temporaries);
      processInto(in, *out, options, observer);
      result.messages = observer.text();
      written = std::move(out);
    } catch (const FatalStop& stop) {
      observer.stopped(stop);
      result = {Outcome::Stopped, observer.text()};
    } catch (const BasicError& e) {
      result.messages = observer.text();
      addMessage(result, Outcome::Stopped, engineFailure(in.name, e));
    } catch (const OutputError& e) {
      result.messages = observer.text();
      addMessage(result, Outcome::NotWritten, e.what());
    } catch (const std::bad_alloc&) {
      result.messages = observer.text();
      addMessage(result, Outcome::Stopped, in.name + ": " + kOutOfMemory);
    } catch (const std::exception& e) {
      result.messages = observer.text();
      addMessage(result, Outcome::Stopped, in.name + ": " + e.what());
    }
  } catch (const InputError& e) {
    addMessage(result, Outcome::Unreadable, e.what());
  } catch (const OutputError& e) {
    addMessage(result, Outcome::NotWritten, e.what());
  }
  return result;
}

std::vector<ProgramJob> planJobs(const ProcessRequest& request) {
  FileSet inputs, targets;
  for (const std::string& input : request.inputs) inputs.add(input, input);
  std::vector<ProgramJob> jobs;
  for (const std::string& input : request.inputs) {
    ProgramJob job{input, request.output.empty() ? xrefPathFor(input) : request.output, {}};
    if (auto refusal = outputReplacingProgram(job.target, inputs)) {
      job.refusal = *refusal;
    } else if (auto earlier = targets.find(job.target)) {
      job.refusal = input + ": its cross-reference file " + job.target +
                    " is already written for " + *earlier;
    }
    targets.add(job.target, input);
    jobs.push_back(job);
  }
  return jobs;
}

// The descriptors a run may use, and how they are shared: each worker
// holds at most kWorkerDescriptors while it processes a program (the
// program, the temporary file, its second descriptor and the file it
// replaces), and each finished file waiting for its commit two (itself and
// the file it replaces). Workers and waiting files are fitted to what the
// limit leaves, so that a low limit makes the run slower, never fail.
struct DescriptorShare {
  unsigned threads = 1;
  size_t pending = 1;
};

constexpr size_t kWorkerDescriptors = 4;
constexpr size_t kPendingDescriptors = 2;
constexpr size_t kMostPending = 256;
// Kept free for what the system and the libraries open on their own: for
// the run, and for each worker, whose library calls may each want a pair
// at the same moment (a pipe, a socket pair).
constexpr size_t kSpareDescriptors = 6;
constexpr size_t kSpareWorkerDescriptors = 2;

// The descriptors open now (those of the directory listing itself aside).
size_t openDescriptors() {
  std::error_code error;
  size_t count = 0;
  for (auto it = std::filesystem::directory_iterator("/proc/self/fd", error);
       !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    ++count;
  }
  return count > 0 ? count - 1 : 3;
}

DescriptorShare shareDescriptors(unsigned threads, size_t directories) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
    return {threads, kMostPending};
  size_t used = openDescriptors() + directories + kSpareDescriptors;
  size_t free = limit.rlim_cur > used ? static_cast<size_t>(limit.rlim_cur) - used : 0;
  DescriptorShare share;
  const size_t perWorker = kWorkerDescriptors + kSpareWorkerDescriptors;
  size_t fitting = free / (perWorker + kPendingDescriptors);
  share.threads = static_cast<unsigned>(std::clamp<size_t>(fitting, 1, threads));
  size_t left = free > share.threads * perWorker ? free - share.threads * perWorker : 0;
  share.pending = std::clamp<size_t>(left / kPendingDescriptors, 1, kMostPending);
  return share;
}

// Runs the jobs on `threads` threads and hands each result to `report` in
// the order of the jobs, as soon as it and all before it are done (a
// written file once it is in place).
template <typename Report>
void runJobs(const std::vector<ProgramJob>& jobs, unsigned threads,
             const ProcessingOptions& options, bool quiet, ProgressLine& progress,
             TemporaryFiles* temporaries, Report report) {
  std::vector<std::optional<ProgramResult>> results(jobs.size());
  std::vector<ProgramResult> uncommitted(jobs.size());
  std::mutex mutex;
  std::condition_variable ready;
  size_t next = 0;
  std::set<std::string> directories;
  for (const ProgramJob& job : jobs) {
    if (!job.refusal.empty()) continue;
    try {
      directories.insert(directoryOf(followLinks(job.target)));
    } catch (const OutputError&) {
      // A loop of links: the job itself reports it.
    }
  }
  const DescriptorShare share = shareDescriptors(threads, directories.size());
  threads = share.threads;
  GroupCommit commits(
      {directories.begin(), directories.end()},
      [&](size_t i, const std::string& error) {
        std::lock_guard lock(mutex);
        ProgramResult r = std::move(uncommitted[i]);
        if (!error.empty()) addMessage(r, Outcome::NotWritten, error);
        results[i] = std::move(r);
        ready.notify_all();
      },
      share.pending);
  auto worker = [&] {
    for (;;) {
      size_t i;
      {
        std::lock_guard lock(mutex);
        if (next == jobs.size()) return;
        i = next++;
      }
      std::unique_ptr<ReplacementFile> written;
      ProgramResult r = processOne(jobs[i], options, quiet, progress, temporaries, written);
      std::unique_lock lock(mutex);
      if (written) {
        uncommitted[i] = std::move(r);
        lock.unlock();
        commits.submit(i, std::move(written));
        // The freeing of replaced files is shared among the workers; a
        // single worker leaves it to the committing threads beside it.
        if (threads > 1) commits.freeReplaced();
        continue;
      }
      results[i] = std::move(r);
      ready.notify_all();
    }
  };
  std::vector<std::jthread> pool;
  for (unsigned t = 0; t < threads; ++t) {
    try {
      pool.emplace_back(worker);
    } catch (const std::system_error&) {
      if (pool.empty()) throw;  // the system has no room for another thread: fewer work
      break;
    }
  }
  for (size_t i = 0; i < jobs.size(); ++i) {
    std::unique_lock lock(mutex);
    while (!results[i]) {
      if (ready.wait_for(lock, progress.interval()) == std::cv_status::timeout) {
        lock.unlock();
        progress.tick();
        lock.lock();
      }
    }
    ProgramResult r = std::move(*results[i]);
    lock.unlock();
    progress.finished();
    report(r);
  }
}

std::string summaryLine(size_t programs, const std::array<size_t, 4>& counts) {
  std::string line = std::to_string(programs) + " programs: " + std::to_string(counts[0]) +
                     " complete, " + std::to_string(counts[1]) + " stopped, " +
                     std::to_string(counts[2]) + " unreadable";
  if (counts[3] > 0) line += ", " + std::to_string(counts[3]) + " not written";
  return line + "\n";
}

}  // namespace

std::string xrefPathFor(const std::string& input) {
  size_t base = input.rfind('/') + 1;  // npos + 1 == 0
  size_t dot = input.rfind('.');
  if (dot == std::string::npos || dot <= base) return input + ".REF";
  std::string extension = input.substr(dot + 1);
  bool lower =
      std::any_of(extension.begin(), extension.end(),
                  [](char c) { return c >= 'a' && c <= 'z'; }) &&
      std::none_of(extension.begin(), extension.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
  return input.substr(0, dot) + (lower ? ".ref" : ".REF");
}

std::string headerSourceName(const std::string& input) {
  std::string base = input.substr(input.rfind('/') + 1);
  return base.substr(0, kHeaderNameLength);
}

ProcessingOptions processingOptions(int level, bool unnumbered, const std::string& clock,
                                    const CommandContext& ctx) {
  ProcessingOptions options;
  options.level = level;
  options.unnumbered = unnumbered;
  ClockReading reading = processingClock(clock, ctx.sourceDateEpoch);
  options.date = reading.date;
  options.time = reading.time;
  return options;
}

int runProcess(const ProcessRequest& request, CommandContext& ctx) {
  if (!request.output.empty() && request.inputs.size() > 1) {
    reportError(ctx, "-o names the file of one program; give one program or leave out -o");
    return kExitUsage;
  }
  ProcessingOptions options;
  try {
    options = processingOptions(request.level, request.unnumbered, request.clock, ctx);
  } catch (const ClockError& e) {
    reportError(ctx, e.what());
    return kExitUsage;
  }
  std::vector<ProgramJob> jobs = planJobs(request);
  for (const ProgramJob& job : jobs) {
    if (job.input == kStandardInput && request.output.empty()) {
      reportError(ctx, "a program read from standard input needs -o FILE");
      return kExitUsage;
    }
  }
  unsigned threads = request.jobs == 0 ? ctx.processors : request.jobs;
  threads = static_cast<unsigned>(std::min<size_t>(threads, jobs.size()));
  ProgressLine progress(ctx, jobs.size());
  std::array<size_t, 4> counts{};
  runJobs(jobs, threads, options, request.quiet, progress, ctx.temporaries,
          [&](const ProgramResult& r) {
            ++counts[static_cast<size_t>(r.outcome)];
            progress.clear();
            if (!r.messages.empty()) ctx.writeError(r.messages);
          });
  progress.clear();
  if (jobs.size() > 1) ctx.writeError(summaryLine(jobs.size(), counts));
  return counts[0] == jobs.size() ? kExitOk : kExitFailure;
}

void addProcessCommand(CLI::App& app, CommandContext& ctx) {
  auto request = std::make_shared<ProcessRequest>();
  CLI::App* sub = app.add_subcommand(
      "process", "Write the cross-reference file of each program (PROG.BAS gives PROG.REF)");
  addOutputOption(*sub, request->output, "The cross-reference file of one program",
                  "PROG.REF beside each program");
  addLevelOption(*sub, request->level);
  addUnnumberedFlag(*sub, request->unnumbered);
  addClockOption(*sub, request->clock);
  sub->add_option("-j,--jobs", request->jobs, "Programs processed at once (default: processors)")
      ->check(CLI::Range(1u, 1024u))
      ->option_text("N");
  addQuietFlag(*sub, request->quiet);
  sub->add_option("programs", request->inputs,
                  "BASIC programs, saved as text, tokenised or protected, or - for standard input "
                  "(with -o)")
      ->required()
      ->option_text("PROG.BAS...");
  sub->footer(
      "Exit status: 0 all processed, 1 a program stopped or was not read or written, "
      "2 usage.");
  sub->callback(
      [request, &ctx] { ctx.action = [request, &ctx] { return runProcess(*request, ctx); }; });
}

}  // namespace korva
