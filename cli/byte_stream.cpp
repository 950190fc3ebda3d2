/*
 * Moves bytes between a caller's buffer and either a C stream or text in memory. The stream
 * classes remember the first failure and put it into words only when Error() is asked; the
 * in-memory ones have nothing to report.
 */
#include "cli/byte_stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace palvenor::cli {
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

FileSource::FileSource(std::FILE* file, std::string name) : file_(file), name_(std::move(name)) {}

std::size_t FileSource::Read(char* buffer, std::size_t size) {
  errno = 0;
  std::size_t count = std::fread(buffer, 1, size, file_);
  // A short read that still got bytes is not a failure yet; the stream's error flag stays set, so
  // a later call returning 0 records it.
  if (count == 0 && std::ferror(file_) && errno_ == 0) {
    errno_ = errno != 0 ? errno : EIO;
  }
  return count;
}

std::string FileSource::Error() const {
  return errno_ == 0 ? std::string() : DescribeError("read", name_, errno_);
}

FileSink::FileSink(std::FILE* file, std::string name) : file_(file), name_(std::move(name)) {}

bool FileSink::Write(std::string_view bytes) {
  if (failed_) {
    return false;
  }
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
    return Fail();
  }
  return true;
}

bool FileSink::Flush() {
  if (failed_) {
    return false;
  }
  errno = 0;
  // Buffered bytes can fail after fwrite accepted them, so a flush also checks the stream's error
  // flag.
  if (std::fflush(file_) != 0 || std::ferror(file_)) {
    return Fail();
  }
  return true;
}

bool FileSink::Fail() {
  failed_ = true;
  // Reads the errno cleared before the call; EIO stands in when the library set none.
  errno_ = errno != 0 ? errno : EIO;
  return false;
}

std::string FileSink::Error() const {
  return failed_ ? DescribeError("write to", name_, errno_) : std::string();
}

std::size_t StringSource::Read(char* buffer, std::size_t size) {
  std::size_t count = std::min(size, text_.size());
  if (count == 0) {
    return 0;
  }
  std::memcpy(buffer, text_.data(), count);
  // Only the view shrinks, so the caller's text must outlive the source.
  text_.remove_prefix(count);
  return count;
}

bool StringSink::Write(std::string_view bytes) {
  text_.append(bytes);
  return true;
}

}  // namespace palvenor::cli
