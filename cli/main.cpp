// palvenor-calc: the coil calculator for lists of coils. See usage text below.
#include <cstdio>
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
  const palvenor::cli::OpenedFile opened = palvenor::cli::OpenForReading(path);
  if (opened.file == nullptr) {
    return Fail("cannot open " + path + ": " + opened.error);
  }
  int status = RunOnFile(opened.file, path);
  std::fclose(opened.file);
  return status;
}

int RunOneCoil(const std::vector<std::string>& args) {
  palvenor::cli::FileSink output(stdout, "standard output");
  std::string diagnostic;
  const palvenor::cli::ExitStatus status =
      palvenor::cli::RunSingleCoil({args[0], args[1], args[2], args[3]}, output, diagnostic);
  return status == kUsageOrIoError ? Fail(diagnostic) : status;
}

int PrintUsage() { return PrintText(kUsage); }

int PrintVersion() { return PrintText("palvenor-calc " PALVENOR_VERSION "\n"); }

// An option given alone, in place of any input.
struct Option {
  std::string_view name;
  std::string_view shortName;  // empty: none
  int (*run)();
};

constexpr Option OPTIONS[] = {
    {"--help", "-h", PrintUsage},
    {"--version", "", PrintVersion},
};

const Option* FindOption(std::string_view arg) {
  const std::string_view name = palvenor::cli::IsPlatformHelpOption(arg) ? "--help" : arg;
  for (const Option& option : OPTIONS) {
    if (name == option.name || (!option.shortName.empty() && name == option.shortName)) {
      return &option;
    }
  }
  return nullptr;
}

// The one input: a file, or standard input as '-'.
int RunOnInput(const std::string& arg) {
  if (arg == "-") {
    return RunOnFile(stdin, "standard input");
  }
  if (arg.starts_with('-')) {
    return UsageError("unknown option " + arg);
  }
  return RunOnPath(arg);
}

int Run(const std::vector<std::string>& args) {
  if (args.size() == 1) {
    if (const Option* option = FindOption(args[0])) {
      return option->run();
    }
  }
  switch (args.size()) {
    case 0:
      return RunOnFile(stdin, "standard input");
    case 1:
      return RunOnInput(args[0]);
    case 4:
      return RunOneCoil(args);
    default:
      return UsageError("expected a file name or four numbers (D d G t), got " +
                        std::to_string(args.size()) + " arguments");
  }
}

}  // namespace

int main(int argc, char** argv) {
  palvenor::InitFloatingPoint();
  palvenor::cli::PrepareStandardStreams();
  return Run(palvenor::cli::Utf8Arguments(argc, argv));
}
