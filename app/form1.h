// The calculator's window: four labelled fields and three buttons at fixed
// positions, bound to the two calculations of actions.h, and the result panel
// that the window grows to show after a press.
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
class ResultPanel;

// A design rectangle scaled by the ratio of a font's character cell to the
// design cell of 8 x 15 pixels, separately in width and height, rounded to pixels.
QRect scaledToCell(const QRect& design, QSize cell);

// The average character cell of a font in pixels: the mean advance of the 52
// Latin letters by the line height, each rounded.
QSize characterCell(const QFont& font);

// The calculator's one window. Though a QDialog (for its keys), it is typed
// an ordinary top-level window, so taskbars list it; main shows it until
// "close" or the window's close box ends the display. It opens at its
// specified size; a successful press widens it (or lengthens it, where the
// screen is too narrow) to show the result panel as layOutWindow
// (window_layout.h) lays it out, moving it left or up only as far as needed
// to keep it on the screen where the window system lets the program place
// it. An edit keeps the size and greys the panel's answer. Enter in a field
// presses no button and Escape does not close the window; Escape hides the
// panel and gives the window back its specified size.
class Form1 : public QDialog {
  Q_OBJECT

 public:
  Form1();

  static constexpr QSize kDesignCell{8, 15};
  static constexpr QSize kDesignClientSize{379, 329};

  ResultPanel* resultPanel() const { return panel; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void InitializeComponent();
  void placeControls(QSize cell);
  void nameControls();
  void connectControls();
  void buttonP_Click();
  void buttonF_Click();
  void buttonClose_Click();

  // Runs a calculation on df1, df2 and the input field and writes the output
  // field as its last step, showing its beginning, with the full answer as the
  // field's tooltip and in the result panel, which the window grows to show;
  // or shows the error and changes no field, no tooltip and no panel.
  using Action = PressResult (*)(const QString&, const QString&, const QString&);
  void press(Action action, QLineEdit* input, QLineEdit* output);
  void showError(const QString& text);
  // Gives every field back the tooltip that says what it takes and greys the
  // panel's answer, so that no answer is read as that of edited inputs.
  void forgetAnswers();
  // Grows the window to show the panel as layOutWindow lays it out for this
  // window's screen, or gives it back its specified size.
  void showPanel();
  void hidePanel();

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
  ResultPanel* panel = nullptr;    // made after the controls
  QSize specifiedClient;           // the client area at the measured cell
  bool frameCheckPending = false;  // shown, and its frame not yet checked against the screen
  // Moves the window so that its whole frame, title bar included, is on the
  // screen (keptOnScreen), wherever the window system first put it (QDialog
  // centres it on a guess of the frame, which at a scale factor of 2 leaves
  // the title bar above the screen's top). Not where the program cannot
  // place its windows (Wayland).
  void keepFrameOnScreen();
  bool canPlaceItself() const;
};

}  // namespace Varnholt
