// The calculator's window: four labelled fields and three buttons at fixed
// positions, bound to the two calculations of actions.h.
#pragma once

#include <QDialog>
#include <QRect>
#include <QSize>

class QFont;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Varnholt {

struct PressResult;

// A design rectangle scaled by the ratio of a font's character cell to the
// design cell of 8 x 15 pixels, separately in width and height, rounded to pixels.
QRect scaledToCell(const QRect& design, QSize cell);

// The average character cell of a font in pixels: the mean advance of the 52
// Latin letters by the line height, each rounded.
QSize characterCell(const QFont& font);

// Shown modally by main; "close" or the window's close box ends the display.
// Enter in a field presses no button and Escape does not close the window.
class Form1 : public QDialog {
 public:
  Form1();

  static constexpr QSize kDesignCell{8, 15};
  static constexpr QSize kDesignClientSize{379, 329};
  static constexpr int kAnswerShownMs = 10000;  // the answer shown beside its field

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void InitializeComponent();
  void buttonP_Click();
  void buttonF_Click();
  void buttonClose_Click();

  // Runs a calculation on df1, df2 and the input field and writes the output
  // field as its last step, showing its beginning, with the full answer as the
  // field's tooltip, shown at once beside it; or shows the error and changes
  // no field and no tooltip.
  using Action = PressResult (*)(const QString&, const QString&, const QString&);
  void press(Action action, QLineEdit* input, QLineEdit* output);
  void showError(const QString& text);
  // Gives every field back the tooltip that says what it takes, so that no
  // answer outlives an edit of the inputs it came from.
  void forgetAnswers();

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
};

}  // namespace Varnholt
