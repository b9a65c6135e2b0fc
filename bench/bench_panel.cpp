// The cost of showing an answer: a whole press through the window, from the
// click to the result panel drawn (its chart rendered into a pixmap), beside
// the press's calculation alone, on the slowest presses and two ordinary ones.
// Runs on Qt's offscreen platform unless another is chosen. Reports figures only.
// Run: build/dev/bench/bench_panel [--benchmark_filter=REGEX]
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <string>

#include "app/actions.h"
#include "app/form1.h"
#include "app/result_panel.h"
#include "bench/bench_support.h"

namespace {

struct Press {
  const char* df1;
  const char* df2;
  const char* x;
  bool quantile;
};
const Press kPresses[] = {
    {"5", "10", "3.5", false},      {"5", "10", "0.95", true},    {"2", "14", "0.3356", false},
    {"2", "14", "0.1813", true},    {"12", "2", "0.999", false},  {"5", "10", "1e200", false},
    {"1e6", "1e6", "1.001", false}, {"2.5", "1000", "0.9", true},
};

std::string nameOf(const char* what, const Press& p) {
  return std::string(what) + (p.quantile ? "/p_to_F/" : "/F_to_p/") + p.df1 + "/" + p.df2 + "/" + p.x;
}

void registerAll(Varnholt::Form1& form) {
  for (const Press& p : kPresses) {
    benchmark::RegisterBenchmark(nameOf("calculation", p).c_str(), [p](benchmark::State& state) {
      for (auto _ : state)
        benchmark::DoNotOptimize(p.quantile ? Varnholt::pressF(p.df1, p.df2, p.x)
                                            : Varnholt::pressP(p.df1, p.df2, p.x));
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(nameOf("press_to_panel_drawn", p).c_str(), [p, &form](benchmark::State& state) {
      auto* input = form.findChild<QLineEdit*>(p.quantile ? "textBoxP" : "textBoxF");
      auto* button = form.findChild<QPushButton*>(p.quantile ? "buttonF" : "buttonP");
      form.findChild<QLineEdit*>("textBoxDF1")->setText(QString::fromLatin1(p.df1));
      form.findChild<QLineEdit*>("textBoxDF2")->setText(QString::fromLatin1(p.df2));
      for (auto _ : state) {
        input->setText(QString::fromLatin1(p.x));
        button->click();
        QPixmap drawn = form.resultPanel()->grab();
        benchmark::DoNotOptimize(drawn);
      }
    })->Unit(benchmark::kMicrosecond);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  Varnholt::Form1 form;
  form.show();
  registerAll(form);
  return runRegisteredBenchmarks(argc, argv);
}
