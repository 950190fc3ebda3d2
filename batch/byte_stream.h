// Byte sources and sinks the batch calculator reads and writes through, so that the same code
// serves files, standard streams and in-memory text (tests, fuzzing).
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace palvenor::batch {

class CByteSource {
 public:
  virtual ~CByteSource() = default;
  // Reads up to `size` bytes; 0 means end of input or a read error (see Error()).
  virtual std::size_t Read(char* buffer, std::size_t size) = 0;
  // Empty while nothing has gone wrong; otherwise a sentence for the user.
  virtual std::string Error() const = 0;
};

class CByteSink {
 public:
  virtual ~CByteSink() = default;
  // False when the bytes could not be written; Error() then says why.
  virtual bool Write(std::string_view bytes) = 0;
  virtual bool Flush() = 0;
  virtual std::string Error() const = 0;
};

// Reads from a FILE* that it does not own; `name` appears in error messages.
class CFileSource : public CByteSource {
 public:
  CFileSource(std::FILE* file, std::string name);
  std::size_t Read(char* buffer, std::size_t size) override;
  std::string Error() const override;

 private:
  std::FILE* m_file;
  std::string m_name;
  int m_errno = 0;
};

// Writes to a FILE* that it does not own.
class CFileSink : public CByteSink {
 public:
  CFileSink(std::FILE* file, std::string name);
  bool Write(std::string_view bytes) override;
  bool Flush() override;
  std::string Error() const override;

 private:
  bool Fail();
  std::FILE* m_file;
  std::string m_name;
  int m_errno = 0;
  bool m_failed = false;
};

class CStringSource : public CByteSource {
 public:
  explicit CStringSource(std::string_view text) : m_text(text) {}
  std::size_t Read(char* buffer, std::size_t size) override;
  std::string Error() const override { return {}; }

 private:
  std::string_view m_text;
};

class CStringSink : public CByteSink {
 public:
  bool Write(std::string_view bytes) override;
  bool Flush() override { return true; }
  std::string Error() const override { return {}; }
  const std::string& Text() const { return m_text; }

 private:
  std::string m_text;
};

}  // namespace palvenor::batch
