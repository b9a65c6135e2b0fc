// The calculator's window: four labelled fields and three buttons at fixed
// positions, bound to the two calculations of actions.h, and the result panel
// beside it that keeps the last answer in view.
#pragma once

#include <QDialog>
#include <QRect>
#include <QSize>

class QFont;
class QLabel;
class QMoveEvent;
class QLineEdit;
class QPushButton;

namespace Varnholt {

struct PressResult;
class ResultPanel;

// A design rectangle scaled by the ratio of a font's character cell to the
// design cell of 8 x 15 pixels, separately in width and height, rounded to pixels.
QRect scaledToCell(const QRect& design, QSize cell);

// The average character cell of a font in pixels: the mean advance of the 52
// Latin letters by the line height, each rounded.
QSize characterCell(const QFont& font);

// An ordinary top-level window (not a dialog, so taskbars list it), shown by
// main until "close" or the window's close box ends the display. Enter in a
// field presses no button and Escape does not close the window; Escape hides
// the result panel.
class Form1 : public QDialog {
 public:
  Form1();

  static constexpr QSize kDesignCell{8, 15};
  static constexpr QSize kDesignClientSize{379, 329};
  static constexpr int kPanelGap = 4;  // pixels between the window's frame and the panel

  ResultPanel* resultPanel() const { return panel; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void changeEvent(QEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void InitializeComponent();
  void buttonP_Click();
  void buttonF_Click();
  void buttonClose_Click();

  // Runs a calculation on df1, df2 and the input field and writes the output
  // field as its last step, showing its beginning, with the full answer as the
  // field's tooltip and in the result panel, shown beside the window; or shows
  // the error and changes no field, no tooltip and no panel.
  using Action = PressResult (*)(const QString&, const QString&, const QString&);
  void press(Action action, QLineEdit* input, QLineEdit* output);
  void showError(const QString& text);
  // Gives every field back the tooltip that says what it takes and hides the
  // panel, so that no answer outlives an edit of the inputs it came from.
  void forgetAnswers();
  // Puts the panel against the window's right edge, or its left edge where the
  // screen has no room on the right; never over the window.
  void placePanel();

  QLabel* label1;
  QLabel* label2;
  QLabel* label3;
  QLabel* label4;
  QLineEdit* textBoxDF1;
  QLineEdit* textBoxDF2;
  QLineEdit* textBoxF;
  QLineEdit* textBoxP;
  QPushButton* buttonP;
  QPushButton* buttonF;
  QPushButton* buttonClose;
  ResultPanel* panel = nullptr;  // made after the controls
};

}  // namespace Varnholt
