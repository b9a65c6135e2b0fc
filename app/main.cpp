// The calculator: one window, shown modally; the exit code is 0.
#include <QApplication>
#include <memory>

#include "app/form1.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);  // takes Qt's own options such as -platform
  const auto form = std::make_unique<Varnholt::Form1>();
  form->exec();
  return 0;
}
