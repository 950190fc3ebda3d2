// One Calculate in the window (read and test the fields, compute, write the results) as a
// ratio to the formulas alone, in one run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include "bench/ratio_reporter.h"
#include "calc/coil.h"
#include "calc/fpu.h"
#include "dialog/sheet_coil_dlg.h"
#include "framework/qt/dialog_window.h"
#include "framework/win_app.h"
#include "numtext/input_limits.h"
#include "res/resource.h"

namespace {

void Formulas(benchmark::State& state) {
  double D = 2150, d = 130, G = 3000, t = 0.3;
  for (auto _ : state) {
    benchmark::DoNotOptimize(D);
    const double length = palvenor::ComputeSheetLength(D, d, t);
    benchmark::DoNotOptimize(palvenor::ComputeCoilWeight(G, length, t));
  }
}

// Alternates two coils so every press really changes the inputs and the result texts.
void Calculate(benchmark::State& state) {
  auto* dlg = new palvenor::CSheetCoilDlg(nullptr);
  auto* button = qobject_cast<QPushButton*>(palvenor::QtItem(dlg, palvenor::IDOK));
  auto* thickness = qobject_cast<QLineEdit*>(palvenor::QtItem(dlg, palvenor::IDC_THICKNESS));
  const QString texts[] = {QStringLiteral("0.3"), QStringLiteral("0.5")};
  int next = 0;
  for (auto _ : state) {
    thickness->setText(texts[next++ & 1]);
    button->click();
  }
  delete dlg;
}

}  // namespace

int main(int argc, char** argv) {
  palvenor::InitFloatingPoint();
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  palvenor::CWinApp app;  // the window's application object; profile and boxes unused here
  benchmark::RegisterBenchmark("Formulas", Formulas);
  benchmark::RegisterBenchmark("Calculate", Calculate);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  palvenor::bench::CRatioReporter reporter(
      "One Calculate", isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_Color
                                             : benchmark::ConsoleReporter::OO_None);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios("Formulas");
  benchmark::Shutdown();
  return 0;
}
