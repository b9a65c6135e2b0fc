// The part of the calculator's window that keeps the last answer in view:
// its lines headed by the distribution and the input (selectable, with a Copy
// and Select all menu), the density with the tail areas shaded and F marked,
// a note, and a Copy button. The window places and sizes it (window_layout.h);
// after an edit of the fields it is greyed out and says that they changed.
#pragma once

#include <QSize>
#include <QWidget>

#include "app/density_plot.h"

class QChart;
class QChartView;
class QFontMetrics;
class QLabel;
class QLineSeries;
class QMenu;
class QPushButton;

namespace Varnholt {

struct PressResult;
struct WindowLayout;

class ResultPanel : public QWidget {
  Q_OBJECT

 public:
  explicit ResultPanel(QWidget* window);

  // Takes a fresh answer: its lines at once, its chart and note with the
  // next arrange; placing and showing the panel is the window's.
  void setAnswer(const PressResult& result);
  // Greys the answer out and says that the fields have changed since it.
  void markStale();

  // The panel without a plot (answer lines, note and Copy, with margins),
  // and what a plot adds around its own size.
  QSize bareSize() const;
  QSize plotExtra() const;
  // Takes the rectangle and plot size of the layout and builds the answer's
  // chart at that size; the axes get as many round ticks as their labels
  // have room for, so that none is cut short.
  void arrange(const WindowLayout& layout);

  QPushButton* copyButton() const { return copy; }
  QLabel* answerLines() const { return answer; }

  static constexpr int kMargin = 8;
  static constexpr int kSpacing = 6;

 private:
  void copyAnswer();
  void copySelectionOrAll();
  void buildChart(QSize plotSize);
  QList<AxisTick> fittedXTicks(const QFontMetrics& labels, double areaWidth) const;
  QList<AxisTick> fittedYTicks(const QFontMetrics& labels, double areaHeight) const;
  QLineSeries* markerSeries(QChart* chart, int plotWidth) const;
  void showNote();

  QLabel* answer;
  QChartView* plot;
  QLabel* note;
  QPushButton* copy;
  QMenu* menu;
  QString copied;
  QString markerName;
  DensityPlot drawn;
  QString plotNote;
  bool stale = false;
};

}  // namespace Varnholt
