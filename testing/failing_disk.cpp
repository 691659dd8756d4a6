/*
 * Puts a check in front of the calls to a wrapped disk and its files, so that tests can make
 * chosen calls fail. The disk and every reader, writer and record file it hands out share one
 * Rules object, so a rule added or cleared later also affects files already open. Each checked
 * call asks the rules first and is forwarded only if none of them throws.
 */
#include "testing/failing_disk.h"

#include "platform/devices/basic_error.h"
#include "platform/devices/dos_name.h"

namespace korva {

struct FailingDisk::Rules {
  // A rule with its own countdowns, which start from skip and times while the rule itself stays
  // unchanged.
  struct Active {
    FailRule rule;
    int toSkip;
    int toFail;
  };
  std::vector<Active> rules;
  int failures = 0;

  // Throws when a rule fails this call. Every matching rule counts the call,
  // so that skip counts mean "calls from now", whatever other rules do.
  void check(DiskOperation operation, const std::string& name) {
    int error = 0;
    for (Active& active : rules) {
      if (active.rule.operation != operation) continue;
      if (!active.rule.name.empty() && !dosNamesEqual(active.rule.name, name)) continue;
      // A spent rule is passed over before its skip count is looked at; a rule added with times 0
      // is spent from the start.
      if (active.toFail == 0) continue;
      if (active.toSkip > 0) {
        --active.toSkip;
        continue;
      }
      // kAlways is negative, so it is never counted down and never reaches 0.
      if (active.toFail > 0) --active.toFail;
      // The earliest added rule decides the error, but later ones still use up a failure. Two
      // rules that would each fail the same call once are both spent by it, and failures() rises
      // by 1.
      if (error == 0) error = active.rule.error;
    }
    if (error != 0) {
      ++failures;
      if (error == FailRule::kCrash) throw DiskCrash{};
      throw BasicError(error);
    }
  }
};

namespace {

using Rules = FailingDisk::Rules;

// Keeps the name the file was opened with, since rules on later calls are matched against that
// name.
class FailingTextReader : public TextReader {
 public:
  FailingTextReader(std::unique_ptr<TextReader> inner, std::shared_ptr<Rules> rules,
                    std::string name)
      : inner_(std::move(inner)), rules_(std::move(rules)), name_(std::move(name)) {}
  bool readLine(std::string& line) override {
    // Checked before the inner read, so a failed call consumes no line and the next one returns
    // the line that was due.
    rules_->check(DiskOperation::ReadLine, name_);
    return inner_->readLine(line);
  }

 private:
  std::unique_ptr<TextReader> inner_;
  std::shared_ptr<Rules> rules_;
  std::string name_;
};

class FailingTextWriter : public TextWriter {
 public:
  FailingTextWriter(std::unique_ptr<TextWriter> inner, std::shared_ptr<Rules> rules,
                    std::string name)
      : inner_(std::move(inner)), rules_(std::move(rules)), name_(std::move(name)) {}
  void writeLine(const std::string& line) override {
    rules_->check(DiskOperation::WriteLine, name_);
    inner_->writeLine(line);
  }
  void close() override {
    // When this throws, the inner writer has not been closed, and close can be called again.
    rules_->check(DiskOperation::CloseText, name_);
    inner_->close();
  }

 private:
  std::unique_ptr<TextWriter> inner_;
  std::shared_ptr<Rules> rules_;
  std::string name_;
};

// Each record operation has its own DiskOperation value, so a rule can fail sync, for example,
// while writes still go through.
class FailingRecordFile : public RecordFile {
 public:
  FailingRecordFile(std::unique_ptr<RecordFile> inner, std::shared_ptr<Rules> rules,
                    std::string name)
      : inner_(std::move(inner)), rules_(std::move(rules)), name_(std::move(name)) {}
  void read(long record, Record& out) override {
    rules_->check(DiskOperation::ReadRecord, name_);
    inner_->read(record, out);
  }
  void write(long record, const Record& in) override {
    rules_->check(DiskOperation::WriteRecord, name_);
    inner_->write(record, in);
  }
  void sync() override {
    rules_->check(DiskOperation::Sync, name_);
    inner_->sync();
  }
  long size() override {
    rules_->check(DiskOperation::Size, name_);
    return inner_->size();
  }
  void close() override {
    rules_->check(DiskOperation::CloseRecords, name_);
    inner_->close();
  }

 private:
  std::unique_ptr<RecordFile> inner_;
  std::shared_ptr<Rules> rules_;
  std::string name_;
};

}  // namespace

FailingDisk::FailingDisk(Disk& inner) : inner_(inner), rules_(std::make_shared<Rules>()) {}
FailingDisk::~FailingDisk() = default;

// Counting starts here, and earlier calls do not matter. With skip 2 and times 3, matching calls 1
// and 2 pass, 3 to 5 fail, and 6 passes.
void FailingDisk::addRule(const FailRule& rule) {
  rules_->rules.push_back(Rules::Active{.rule = rule, .toSkip = rule.skip, .toFail = rule.times});
}

// The failure total is kept; only the rules go.
void FailingDisk::clearRules() {
  rules_->rules.clear();
}

int FailingDisk::failures() const {
  return rules_->failures;
}

// An error thrown by the inner disk itself passes through unchanged and is not included in
// failures().
std::unique_ptr<TextReader> FailingDisk::openText(const std::string& name) {
  rules_->check(DiskOperation::OpenText, name);
  return std::make_unique<FailingTextReader>(inner_.openText(name), rules_, name);
}

std::unique_ptr<TextWriter> FailingDisk::createText(const std::string& name) {
  rules_->check(DiskOperation::CreateText, name);
  return std::make_unique<FailingTextWriter>(inner_.createText(name), rules_, name);
}

std::unique_ptr<RecordFile> FailingDisk::openRecords(const std::string& name) {
  rules_->check(DiskOperation::OpenRecords, name);
  return std::make_unique<FailingRecordFile>(inner_.openRecords(name), rules_, name);
}

// Has an operation of its own, so a rule for OpenRecords does not affect it.
std::unique_ptr<RecordFile> FailingDisk::openRecordsForReading(const std::string& name) {
  rules_->check(DiskOperation::OpenRecordsForReading, name);
  return std::make_unique<FailingRecordFile>(inner_.openRecordsForReading(name), rules_, name);
}

bool FailingDisk::exists(const std::string& name) {
  rules_->check(DiskOperation::Exists, name);
  return inner_.exists(name);
}

// Has no DiskOperation value, so no rule can make it fail.
bool FailingDisk::sameFile(const std::string& a, const std::string& b) {
  return inner_.sameFile(a, b);
}

void FailingDisk::remove(const std::string& name) {
  rules_->check(DiskOperation::Remove, name);
  inner_.remove(name);
}

}  // namespace korva
