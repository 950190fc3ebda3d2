// Byte sources and sinks the batch calculator reads and writes through, so that the same code
// serves files, standard streams and in-memory text (tests, fuzzing).
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace palvenor::cli {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to `size` bytes; 0 means end of input or a read error (see Error()).
  virtual std::size_t Read(char* buffer, std::size_t size) = 0;
  // Empty while nothing has gone wrong; otherwise a sentence for the user.
  virtual std::string Error() const = 0;
};

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // False when the bytes could not be written; Error() then says why.
  virtual bool Write(std::string_view bytes) = 0;
  virtual bool Flush() = 0;
  virtual std::string Error() const = 0;
};

// Reads from a FILE* that it does not own; `name` appears in error messages.
class FileSource : public ByteSource {
 public:
  FileSource(std::FILE* file, std::string name);
  std::size_t Read(char* buffer, std::size_t size) override;
  std::string Error() const override;

 private:
  std::FILE* file_;
  std::string name_;
  int errno_ = 0;
};

// Writes to a FILE* that it does not own.
class FileSink : public ByteSink {
 public:
  FileSink(std::FILE* file, std::string name);
  bool Write(std::string_view bytes) override;
  bool Flush() override;
  std::string Error() const override;

 private:
  bool Fail();
  std::FILE* file_;
  std::string name_;
  int errno_ = 0;
  bool failed_ = false;
};

class StringSource : public ByteSource {
 public:
  explicit StringSource(std::string_view text) : text_(text) {}
  std::size_t Read(char* buffer, std::size_t size) override;
  std::string Error() const override { return {}; }

 private:
  std::string_view text_;
};

class StringSink : public ByteSink {
 public:
  bool Write(std::string_view bytes) override;
  bool Flush() override { return true; }
  std::string Error() const override { return {}; }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace palvenor::cli
