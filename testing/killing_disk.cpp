/*
 * Forwards disk operations to a wrapped disk and puts a counting layer around the record files
 * that openRecords hands out. A write on such a file goes to the wrapped file first and then
 * reports to the one counter in the disk, which raises the signal at the limit. These files hold a
 * plain reference to the disk, so the disk must outlive them.
 */
#include "testing/killing_disk.h"

#include <csignal>

namespace korva {

namespace {

class KillingRecordFile : public RecordFile {
 public:
  KillingRecordFile(std::unique_ptr<RecordFile> wrapped, KillingDisk& disk)
      : wrapped_(std::move(wrapped)), disk_(disk) {}
  void read(long record, Record& out) override { wrapped_->read(record, out); }
  void write(long record, const Record& in) override {
    wrapped_->write(record, in);
    // Comes after the wrapped write, so the n-th record is already in the wrapped file when the
    // kill strikes; a write that throws is not counted.
    disk_.recordWritten();
  }
  void sync() override { wrapped_->sync(); }
  long size() override { return wrapped_->size(); }
  void close() override { wrapped_->close(); }

 private:
  std::unique_ptr<RecordFile> wrapped_;
  KillingDisk& disk_;
};

}  // namespace

KillingDisk::KillingDisk(std::unique_ptr<Disk> wrapped, long killAfterWrites)
    : wrapped_(std::move(wrapped)), killAfter_(killAfterWrites) {}

std::unique_ptr<TextReader> KillingDisk::openText(const std::string& name) {
  return wrapped_->openText(name);
}

std::unique_ptr<TextWriter> KillingDisk::createText(const std::string& name) {
  return wrapped_->createText(name);
}

std::unique_ptr<RecordFile> KillingDisk::openRecords(const std::string& name) {
  return std::make_unique<KillingRecordFile>(wrapped_->openRecords(name), *this);
}

std::unique_ptr<RecordFile> KillingDisk::openRecordsForReading(const std::string& name) {
  return wrapped_->openRecordsForReading(name);
}

bool KillingDisk::exists(const std::string& name) {
  return wrapped_->exists(name);
}

void KillingDisk::remove(const std::string& name) {
  wrapped_->remove(name);
}

bool KillingDisk::sameFile(const std::string& a, const std::string& b) {
  return wrapped_->sameFile(a, b);
}

void KillingDisk::recordWritten() {
  // With killAfter_ 3, two calls take writes_ to 1 and 2 and return, and the third raises the
  // signal.
  if (killAfter_ > 0 && ++writes_ == killAfter_) std::raise(SIGKILL);
}

}  // namespace korva
