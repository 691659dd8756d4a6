#pragma once
// Files as the program logic sees them: DOS names ("B:PROG.BAS", an optional
// drive letter, a name of up to 8 characters and an extension of up to 3,
// no directories), text files read line by line, files of 128-byte records.
// Every failure is thrown as a BasicError with the BASIC error number.
// The real disk is the only implementation that touches the file system;
// tests use the in-memory disk and the failing wrapper.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace korva {

constexpr int kRecordSize = 128;
using Record = std::array<uint8_t, kRecordSize>;

class TextReader {
 public:
  virtual ~TextReader() = default;
  // The next line without its line end; false at the end of the file.
  // Line ends: CR LF in a file saved on a PC (a lone LF or CR then stays in
  // the line), LF in a file without any CR LF; byte 1Ah ends the file.
  virtual bool readLine(std::string& line) = 0;
};

class TextWriter {
 public:
  virtual ~TextWriter() = default;
  // Writes the text and CR LF.
  virtual void writeLine(const std::string& line) = 0;
  // Appends the end-of-file mark 1Ah and closes; the file is on the disk.
  virtual void close() = 0;
};

class RecordFile {
 public:
  virtual ~RecordFile() = default;
  // Records are numbered from 1. A record past the end of the file reads as
  // 128 zero bytes (a partial last record is padded with zeros).
  virtual void read(long record, Record& out) = 0;
  virtual void write(long record, const Record& in) = 0;
  // Everything written so far is on the disk (fdatasync) when this returns.
  virtual void sync() = 0;
  // Number of records the file holds (a partial last record counts).
  virtual long size() = 0;
  virtual void close() = 0;
};

class Disk {
 public:
  virtual ~Disk() = default;
  // Opens an existing text file for reading (53 when it does not exist).
  virtual std::unique_ptr<TextReader> openText(const std::string& name) = 0;
  // Creates a text file, replacing any file of that name.
  virtual std::unique_ptr<TextWriter> createText(const std::string& name) = 0;
  // Opens a file of records for reading and writing, creating it when it
  // does not exist; an existing file is neither emptied nor shortened.
  virtual std::unique_ptr<RecordFile> openRecords(const std::string& name) = 0;
  // Opens an existing file of records for reading only (53 when missing).
  virtual std::unique_ptr<RecordFile> openRecordsForReading(const std::string& name) = 0;
  // The test of existence by opening for reading: true, false, or a thrown
  // error other than "file not found" (disk not ready, ...).
  virtual bool exists(const std::string& name) = 0;
  virtual void remove(const std::string& name) = 0;
  // Whether two names lead to one file, however they are spelt: the same
  // file once both are found, else the same place for the one that does
  // not exist yet. False when either name cannot be resolved (a bad name,
  // a drive that is not ready); the operation on it reports that.
  virtual bool sameFile(const std::string& a, const std::string& b) = 0;
};

}  // namespace korva
