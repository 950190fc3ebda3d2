// palvenor-calc on a million-row list as a workbook against the same list as CSV: reading a
// workbook, writing one, and both, each timed (best of three) with its peak memory, as ratios
// to the CSV run. Wall clock and processor time (user and system) both: on a machine shared
// with other work the wall clock grows with the load, the processor time much less.
//   bench_xlsx PALVENOR_CALC LIST.csv    (bench/run.sh makes the list with coil_list.awk)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "batch/byte_stream.h"
#include "batch/csv_reader.h"
#include "batch/xlsx_writer.h"

namespace {

struct Measure {
  double seconds = 0;
  double cpuSeconds = 0;
  long peakKb = 0;
  int status = -1;
};

double Seconds(const timeval& time) {
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

// One run of `args` (standard output to /dev/null): its wall and processor time and peak
// resident memory.
Measure RunOnce(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  std::fflush(stdout);  // the child must not write out what this one has buffered
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    if (std::freopen("/dev/null", "w", stdout) == nullptr) _exit(127);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  Measure measure;
  measure.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  measure.cpuSeconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
  measure.peakKb = usage.ru_maxrss;
  measure.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return measure;
}

Measure BestOfThree(const std::vector<std::string>& args) {
  Measure best;
  for (int i = 0; i < 3; ++i) {
    const Measure measure = RunOnce(args);
    if (i == 0 || measure.seconds < best.seconds) best.seconds = measure.seconds;
    if (i == 0 || measure.cpuSeconds < best.cpuSeconds) best.cpuSeconds = measure.cpuSeconds;
    best.peakKb = std::max(best.peakKb, measure.peakKb);
    best.status = measure.status;
  }
  return best;
}

// The CSV list's rows as a workbook, numbers as number cells: the input a spreadsheet keeps.
bool WriteListWorkbook(const std::string& csv, const std::string& xlsx) {
  std::FILE* file = std::fopen(csv.c_str(), "rb");
  if (file == nullptr) return false;
  palvenor::batch::CFileSource source(file, csv);
  palvenor::batch::CCsvReader reader(source);
  reader.ReadDialect();
  palvenor::batch::CXlsxWriter writer(xlsx, "Coils");
  palvenor::batch::CCsvRecord record;
  for (bool header = true; reader.ReadRecord(record); header = false) {
    for (std::size_t i = 0; i < record.Size(); ++i) {
      writer.Field(record[i],
                   header ? palvenor::batch::CellKind::TEXT : palvenor::batch::CellKind::NUMBER);
    }
    writer.EndRow();
  }
  std::fclose(file);
  return writer.Finish();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bench_xlsx PALVENOR_CALC LIST.csv\n");
    return 2;
  }
  const std::string calc = argv[1], csv = argv[2];
  const std::string xlsx = csv + ".xlsx", out = csv + ".out.xlsx";
  if (!WriteListWorkbook(csv, xlsx)) {
    std::fprintf(stderr, "bench_xlsx: cannot make %s\n", xlsx.c_str());
    return 2;
  }
  struct Case {
    const char* name;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"CSV in, CSV out", {calc, csv}},
      {"xlsx in, CSV out", {calc, xlsx}},
      {"CSV in, xlsx out", {calc, csv, "-o", out}},
      {"xlsx in, xlsx out", {calc, xlsx, "-o", out}},
  };
  std::printf("palvenor-calc on the list as CSV and as a workbook, best of 3 runs:\n");
  std::printf("  %-18s %16s %16s\n", "", "wall clock", "processor");
  Measure csvRun;
  int status = 0;
  for (const Case& c : cases) {
    const Measure measure = BestOfThree(c.args);
    if (csvRun.seconds == 0) csvRun = measure;
    std::printf("  %-18s %7.2f s %6.2fx %7.2f s %6.2fx  peak %6.1f MB%s\n", c.name, measure.seconds,
                measure.seconds / csvRun.seconds, measure.cpuSeconds,
                measure.cpuSeconds / csvRun.cpuSeconds, measure.peakKb / 1024.0,
                measure.status == 0 ? "" : "  (FAILED)");
    if (measure.status != 0) status = 1;
  }
  std::printf("  (goal: the workbook runs at most 4x the CSV run, and 100 MB)\n");
  std::remove(xlsx.c_str());
  std::remove(out.c_str());
  return status;
}
