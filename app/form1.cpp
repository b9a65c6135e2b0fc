#include "app/form1.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QToolTip>
#include <QWindow>
#include <exception>
#include <initializer_list>
#include <iterator>

#include "app/actions.h"
#include "app/result_panel.h"
#include "app/window_layout.h"

namespace Varnholt {

namespace {

// The window's fonts are of the Japanese Gothic family "MS UI Gothic"; where it
// is missing (always, outside Windows) a Japanese Gothic face stands in, so the
// cell is predictable and the Japanese message renders.
const QString kFamily = QStringLiteral("MS UI Gothic");

QFont windowFont(double points) {
  QFont::insertSubstitutions(kFamily, {QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans CJK JP"),
                                       QStringLiteral("Noto Sans Mono CJK JP")});
  QFont font(kFamily);
  font.setPointSizeF(points);
  return font;
}

}  // namespace

QRect scaledToCell(const QRect& design, QSize cell) {
  const double sx = double(cell.width()) / Form1::kDesignCell.width();
  const double sy = double(cell.height()) / Form1::kDesignCell.height();
  return {qRound(design.x() * sx), qRound(design.y() * sy), qRound(design.width() * sx), qRound(design.height() * sy)};
}

QSize characterCell(const QFont& font) {
  const QFontMetricsF metrics(font);
  const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
  return {qRound(metrics.horizontalAdvance(letters) / letters.size()), qRound(metrics.height())};
}

Form1::Form1() { InitializeComponent(); }

void Form1::InitializeComponent() {
  label1 = new QLabel;
  label2 = new QLabel;
  label3 = new QLabel;
  label4 = new QLabel;
  textBoxDF1 = new QLineEdit;
  textBoxDF2 = new QLineEdit;
  textBoxF = new QLineEdit;
  textBoxP = new QLineEdit;
  buttonP = new QPushButton;
  buttonF = new QPushButton;
  buttonClose = new QPushButton;

  setUpdatesEnabled(false);  // no drawing while the controls are configured
  const QFont formFont = windowFont(11.25);
  placeControls(characterCell(formFont));
  nameControls();
  connectControls();
  setFont(formFont);  // reaches the buttons; labels and fields keep their own
  setObjectName(QStringLiteral("Form1"));
  // A normal top-level window, not a dialog: no transient-for, listed by
  // taskbars, with a minimise button.
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setWindowTitle(QStringLiteral("F distribution"));
  setContentsMargins(4, 4, 4, 4);

  panel = new ResultPanel(this);  // hidden until a press; its Copy and answer lines come after "close"
  setTabOrder(buttonClose, panel->copyButton());
  setTabOrder(panel->copyButton(), panel->answerLines());

  setUpdatesEnabled(true);
  textBoxDF1->setFocus();
}

// The controls at their designed places scaled to the font's character cell,
// the window's client area likewise, the children joined to the window in
// reverse order and the focus order set apart.
void Form1::placeControls(QSize cell) {
  struct Control {
    QWidget* widget;
    const char* name;
    QRect design;
  };
  const Control controls[] = {
      {label1, "label1", {98, 29, 42, 16}},
      {label2, "label2", {98, 73, 42, 16}},
      {label3, "label3", {111, 124, 30, 16}},
      {label4, "label4", {111, 176, 29, 16}},
      {textBoxDF1, "textBoxDF1", {157, 29, 132, 23}},
      {textBoxDF2, "textBoxDF2", {157, 73, 132, 23}},
      {textBoxF, "textBoxF", {157, 124, 132, 23}},
      {textBoxP, "textBoxP", {157, 176, 132, 23}},
      {buttonP, "buttonP", {51, 229, 100, 29}},
      {buttonF, "buttonF", {221, 231, 100, 29}},
      {buttonClose, "buttonClose", {132, 282, 100, 29}},
  };
  const QFont fieldFont = windowFont(12);
  for (const Control& c : controls) {
    c.widget->setObjectName(QString::fromLatin1(c.name));
    c.widget->setGeometry(scaledToCell(c.design, cell));
    if (!qobject_cast<QPushButton*>(c.widget)) c.widget->setFont(fieldFont);
  }
  specifiedClient = scaledToCell(QRect(QPoint(0, 0), kDesignClientSize), cell).size();
  resize(specifiedClient);
  for (auto it = std::rbegin(controls); it != std::rend(controls); ++it) it->widget->setParent(this);
  setTabOrder(textBoxDF1, textBoxDF2);
  setTabOrder(textBoxDF2, textBoxF);
  setTabOrder(textBoxF, textBoxP);
  setTabOrder(textBoxP, buttonP);
  setTabOrder(buttonP, buttonF);
  setTabOrder(buttonF, buttonClose);
}

// The labels' and buttons' texts; each field named by its label for screen
// readers; no button pressed by Enter in a field.
void Form1::nameControls() {
  label1->setText(QStringLiteral("df1 ="));
  label2->setText(QStringLiteral("df2 ="));
  label3->setText(QStringLiteral("F ="));
  label4->setText(QStringLiteral("p ="));
  buttonP->setText(QStringLiteral("F -> p"));
  buttonF->setText(QStringLiteral("p -> F"));
  buttonClose->setText(QStringLiteral("close"));
  for (QPushButton* button : {buttonP, buttonF, buttonClose}) {
    button->setAutoDefault(false);
    button->setDefault(false);
  }
  label1->setBuddy(textBoxDF1);
  label2->setBuddy(textBoxDF2);
  label3->setBuddy(textBoxF);
  label4->setBuddy(textBoxP);
}

// The presses, and an edit in any field greying the shown answer.
void Form1::connectControls() {
  forgetAnswers();
  for (QLineEdit* field : {textBoxDF1, textBoxDF2, textBoxF, textBoxP})
    connect(field, &QLineEdit::textEdited, this, &Form1::forgetAnswers);
  connect(buttonP, &QPushButton::clicked, this, &Form1::buttonP_Click);
  connect(buttonF, &QPushButton::clicked, this, &Form1::buttonF_Click);
  connect(buttonClose, &QPushButton::clicked, this, &Form1::buttonClose_Click);
}

void Form1::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape:  // does not close the window; hides the panel
      hidePanel();
      event->accept();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:  // presses a focused button only, never from a field
      if (auto* button = qobject_cast<QPushButton*>(focusWidget())) button->click();
      event->accept();
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

void Form1::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) frameCheckPending = true;
}

bool Form1::event(QEvent* event) {
  // The frame is known once the window manager has framed the window, which
  // may come after its first paint: checked at each paint, move and
  // activation until a frame shows.
  const QEvent::Type type = event->type();
  if (frameCheckPending && (type == QEvent::Paint || type == QEvent::Move || type == QEvent::ActivationChange)) {
    keepFrameOnScreen();
    if (frameGeometry() != geometry()) frameCheckPending = false;
  }
  return QDialog::event(event);
}

bool Form1::canPlaceItself() const { return !QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

void Form1::keepFrameOnScreen() {
  if (!screen() || isMaximized() || isMinimized() || !canPlaceItself()) return;
  const QRect frame = frameGeometry();
  const QPoint kept = keptOnScreen(frame, screen()->availableGeometry());
  if (kept != frame.topLeft()) move(kept);
}

void Form1::showPanel() {
  WindowSpace space;
  const QRect frame = frameGeometry();
  const QRect client = geometry();
  space.frame = QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                         frame.bottom() - client.bottom());
  space.frameTopLeft = frame.topLeft();
  space.available = screen() ? screen()->availableGeometry() : QRect(frame.topLeft(), QSize(1 << 20, 1 << 20));
  space.client = specifiedClient;
  for (QWidget* control : std::initializer_list<QWidget*>{label1, label2, label3, label4, textBoxDF1, textBoxDF2,
                                                          textBoxF, textBoxP, buttonP, buttonF, buttonClose})
    space.controls |= control->geometry();
  space.panelBare = panel->bareSize();
  space.plotExtra = panel->plotExtra();
  const WindowLayout layout = layOutWindow(space);
  if (layout.place == PanelPlace::None) {
    panel->hide();
  } else {
    panel->arrange(layout);
    panel->show();
  }
  if (isMaximized() || isFullScreen()) return;  // the window system keeps its size
  resize(layout.client);
  if (canPlaceItself() && layout.frameTopLeft != frame.topLeft()) move(layout.frameTopLeft);
}

void Form1::hidePanel() {
  panel->hide();
  if (!isMaximized() && !isFullScreen()) resize(specifiedClient);
}

void Form1::buttonP_Click() { press(pressP, textBoxF, textBoxP); }

void Form1::buttonF_Click() { press(pressF, textBoxP, textBoxF); }

void Form1::press(Action action, QLineEdit* input, QLineEdit* output) {
  try {
    const PressResult result = action(textBoxDF1->text(), textBoxDF2->text(), input->text());
    panel->setAnswer(result);  // before any field changes: drawing may fail
    output->setText(result.text);
    output->setCursorPosition(0);  // a long result shows its beginning
    output->setToolTip(result.detail);
    showPanel();
  } catch (const Exception& e) {
    showError(QString::fromStdString(e.toString()));
  } catch (const std::exception& e) {
    showError(QString::fromStdString(Exception(e.what()).toString()));
  }
}

void Form1::buttonClose_Click() { close(); }

void Form1::forgetAnswers() {
  textBoxDF1->setToolTip(QStringLiteral("Numerator degrees of freedom (2 or more)"));
  textBoxDF2->setToolTip(QStringLiteral("Denominator degrees of freedom (more than 0)"));
  textBoxF->setToolTip(QStringLiteral("The value F (more than 0); \"F -> p\" gives P(X <= F)"));
  textBoxP->setToolTip(
      QStringLiteral("The probability p (between 0 and 1); \"p -> F\" gives the F with P(X <= F) = p"));
  QToolTip::hideText();
  if (panel && panel->isVisible()) panel->markStale();
}

void Form1::showError(const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral(" "), text, QMessageBox::Ok, this);
  box.setObjectName(QStringLiteral("errorBox"));
  box.exec();
}

}  // namespace Varnholt
