// palvenor-calc: the coil calculator for lists of coils. See usage text below.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "calc/fpu.h"
#include "cli/batch.h"
#include "cli/byte_stream.h"
#include "cli/platform.h"

namespace {

using palvenor::cli::kAllComputed;
using palvenor::cli::kUsageOrIoError;

constexpr std::string_view kUsage =
    "Usage: palvenor-calc [FILE]\n"
    "       palvenor-calc D d G t\n"
    "\n"
    "Computes the sheet length (m) and the weight (kg) of coils of steel sheet.\n"
    "\n"
    "Reads CSV rows of outer diameter D, inner diameter d, width G and thickness t, in mm,\n"
    "from FILE, or from standard input when FILE is absent or '-'. The separator (',', ';'\n"
    "or tab) is taken from the first line; a first line without any number is a header.\n"
    "Writes each row to standard output with length_m, weight_kg and error added; a refused\n"
    "row has empty results and the reason in error. With four arguments, computes one coil.\n"
    "\n"
    "Exit status: 0 every row computed, 1 some row refused, 2 usage or input/output error.\n";

int Fail(const std::string& message) {
  std::fprintf(stderr, "palvenor-calc: %s\n", message.c_str());
  return kUsageOrIoError;
}

int UsageError(const std::string& message) {
  return Fail(message + "\nTry 'palvenor-calc --help' for more information.");
}

int PrintText(std::string_view text) {
  palvenor::cli::FileSink out(stdout, "standard output");
  if (!out.Write(text) || !out.Flush()) {
    return Fail(out.Error());
  }
  return kAllComputed;
}

int RunOnFile(std::FILE* file, const std::string& name) {
  palvenor::cli::FileSource input(file, name);
  palvenor::cli::FileSink output(stdout, "standard output");
  std::string diagnostic;
  const palvenor::cli::ExitStatus status = palvenor::cli::RunBatch(input, output, diagnostic);
  return status == kUsageOrIoError ? Fail(diagnostic) : status;
}

int RunOnPath(const std::string& path) {
  std::FILE* file = palvenor::cli::OpenForReading(path);
  if (file == nullptr) {
    return Fail("cannot open " + path + ": " + std::strerror(errno));
  }
  int status = RunOnFile(file, path);
  std::fclose(file);
  return status;
}

int RunOneCoil(const std::vector<std::string>& args) {
  palvenor::cli::FileSink output(stdout, "standard output");
  std::string diagnostic;
  const palvenor::cli::ExitStatus status =
      palvenor::cli::RunSingleCoil({args[0], args[1], args[2], args[3]}, output, diagnostic);
  return status == kUsageOrIoError ? Fail(diagnostic) : status;
}

int RunOneArgument(std::string_view arg) {
  if (arg == "-h" || arg == "--help") {
    return PrintText(kUsage);
  }
  if (arg == "--version") {
    return PrintText("palvenor-calc " PALVENOR_VERSION "\n");
  }
  if (arg == "-") {
    return RunOnFile(stdin, "standard input");
  }
  if (arg.starts_with('-')) {
    return UsageError("unknown option " + std::string(arg));
  }
  return RunOnPath(std::string(arg));
}

}  // namespace

int main(int argc, char** argv) {
  palvenor::InitFloatingPoint();
  palvenor::cli::PrepareStandardStreams();
  const std::vector<std::string> args = palvenor::cli::Utf8Arguments(argc, argv);
  switch (args.size()) {
    case 0:
      return RunOnFile(stdin, "standard input");
    case 1:
      return RunOneArgument(args[0]);
    case 4:
      return RunOneCoil(args);
    default:
      return UsageError("expected a file name or four numbers (D d G t), got " +
                        std::to_string(args.size()) + " arguments");
  }
}
