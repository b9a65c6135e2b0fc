// The panel beside the window that keeps the last answer in view: its lines as
// selectable text (with a Copy and Select all menu), the density with the tail
// areas shaded and F marked, and a Copy button. It is a frameless tool window
// that never takes the focus, so the window's keys and tab order are
// untouched, and that no task list shows.
#pragma once

#include <QSize>
#include <QWidget>

class QAction;
class QChartView;
class QLabel;
class QMenu;
class QPushButton;

namespace Varnholt {

struct PressResult;

class ResultPanel : public QWidget {
  Q_OBJECT

 public:
  explicit ResultPanel(QWidget* owner);

  // Fills the panel with an answer; showing and placing it is the owner's.
  void setAnswer(const PressResult& result);

  // Shows the panel at `geometry` (a screen rectangle). A panel that is not
  // on the screen is shown from a fresh native window, so that nothing a
  // window manager left on an earlier one (a minimised state) carries over.
  void present(const QRect& geometry);
  // Hides the panel and lets its native window go.
  void withdraw();

  // The panel with its plot at the natural size (340 x 230) and at the
  // smallest readable one (260 x 180).
  QSize naturalSize() const;
  QSize smallestSize() const;

  QChartView* chartView() const { return plot; }

  static constexpr QSize kNaturalPlot{340, 230};
  static constexpr QSize kSmallestPlot{260, 180};

 protected:
  // Where the platform activates it all the same (some window managers, Qt's
  // offscreen platform), the activation goes straight back to the owner.
  bool event(QEvent* event) override;

 private:
  void copyAnswer();
  void copySelectionOrAll();

  QLabel* answer;
  QChartView* plot;
  QLabel* note;
  QPushButton* copy;
  QMenu* menu;
  QString copied;
};

}  // namespace Varnholt
