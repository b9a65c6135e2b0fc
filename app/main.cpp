// The calculator: one window, shown until it closes; the exit code is 0.
#include <QApplication>
#include <QIcon>
#include <memory>

#include "app/form1.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);  // takes Qt's own options such as -platform
  // Ties the window to its desktop entry and icon: from the icon theme where
  // the program is installed, else the copy built into the program.
  QGuiApplication::setDesktopFileName(QStringLiteral("org.varnholt.FDistribution"));
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("org.varnholt.FDistribution"),
                                               QIcon(QStringLiteral(":/icons/org.varnholt.FDistribution.png"))));
  const auto form = std::make_unique<Varnholt::Form1>();
  form->show();
  QApplication::exec();  // ends when the window closes
  return 0;
}
