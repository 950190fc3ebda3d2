/*
 * Moves bytes between callers and either a FILE* or text in memory. The FILE* classes turn a
 * failed stdio call into a stored error number, from which Error() later builds the message. A
 * file sink stays failed after its first failed write or flush, so the first cause is the one
 * reported.
 */
#include "batch/byte_stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace palvenor::batch {
namespace {

std::string DescribeError(std::string_view action, const std::string& name, int error) {
  std::string text = "cannot " + std::string(action) + " " + name;
  if (error != 0) {
    text += ": ";
    text += std::strerror(error);
  }
  return text;
}

}  // namespace

CFileSource::CFileSource(std::FILE* file, std::string name)
    : m_file(file), m_name(std::move(name)) {}

std::size_t CFileSource::Read(char* buffer, std::size_t size) {
  errno = 0;
  std::size_t count = std::fread(buffer, 1, size, m_file);
  // Bytes delivered before a failure count as a normal read; the error is recorded once a call
  // returns 0. ferror tells it from the end of input, and EIO stands in when errno was left at 0.
  if (count == 0 && std::ferror(m_file) && m_errno == 0) {
    m_errno = errno != 0 ? errno : EIO;
  }
  return count;
}

std::string CFileSource::Error() const {
  return m_errno == 0 ? std::string() : DescribeError("read", m_name, m_errno);
}

CFileSink::CFileSink(std::FILE* file, std::string name) : m_file(file), m_name(std::move(name)) {}

bool CFileSink::Write(std::string_view bytes) {
  if (m_failed) {
    return false;
  }
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), m_file) != bytes.size()) {
    return Fail();
  }
  return true;
}

bool CFileSink::Flush() {
  if (m_failed) {
    return false;
  }
  errno = 0;
  if (std::fflush(m_file) != 0 || std::ferror(m_file)) {
    return Fail();
  }
  return true;
}

bool CFileSink::Fail() {
  m_failed = true;
  m_errno = errno != 0 ? errno : EIO;
  return false;
}

std::string CFileSink::Error() const {
  return m_failed ? DescribeError("write to", m_name, m_errno) : std::string();
}

std::size_t CStringSource::Read(char* buffer, std::size_t size) {
  std::size_t count = std::min(size, m_text.size());
  // Also keeps memcpy from being given the null pointer an empty view may hold.
  if (count == 0) {
    return 0;
  }
  std::memcpy(buffer, m_text.data(), count);
  m_text.remove_prefix(count);
  return count;
}

bool CStringSink::Write(std::string_view bytes) {
  m_text.append(bytes);
  return true;
}

}  // namespace palvenor::batch
