// The panel beside the window that keeps the last answer in view: its lines as
// selectable text, the density with the tail areas shaded and F marked, and a
// Copy button. It is a frameless tool window that never takes the focus, so
// the window's keys and tab order are untouched.
#pragma once

#include <QWidget>

class QChart;
class QChartView;
class QLabel;
class QPushButton;

namespace Varnholt {

struct PressResult;

class ResultPanel : public QWidget {
 public:
  explicit ResultPanel(QWidget* owner);

  // Fills the panel with an answer; showing and placing it is the owner's.
  void setAnswer(const PressResult& result);

  // What Copy puts on the clipboard: the answer lines and, after "F -> p",
  // the report line.
  QString clipboardText() const;

  QChartView* chartView() const { return plot; }

 protected:
  // Where the platform activates it all the same (some window managers, Qt's
  // offscreen platform), the activation goes straight back to the owner.
  bool event(QEvent* event) override;

 private:
  void copyAnswer();

  QLabel* answer;
  QChartView* plot;
  QLabel* note;
  QPushButton* copy;
  QString copied;
};

}  // namespace Varnholt
