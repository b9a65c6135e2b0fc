#include "app/form1.h"

#include <QFont>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QToolTip>
#include <QWindow>
#include <algorithm>
#include <exception>

#include "app/actions.h"
#include "app/panel_placement.h"
#include "app/result_panel.h"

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
  const QSize cell = characterCell(formFont);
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
  label1->setText(QStringLiteral("df1 ="));
  label2->setText(QStringLiteral("df2 ="));
  label3->setText(QStringLiteral("F ="));
  label4->setText(QStringLiteral("p ="));
  buttonP->setText(QStringLiteral("F -> p"));
  buttonF->setText(QStringLiteral("p -> F"));
  buttonClose->setText(QStringLiteral("close"));
  for (QPushButton* button : {buttonP, buttonF, buttonClose}) {
    button->setAutoDefault(false);  // Enter in a field presses no button
    button->setDefault(false);
  }
  // Screen readers name each field by its label.
  label1->setBuddy(textBoxDF1);
  label2->setBuddy(textBoxDF2);
  label3->setBuddy(textBoxF);
  label4->setBuddy(textBoxP);
  forgetAnswers();
  for (QLineEdit* field : {textBoxDF1, textBoxDF2, textBoxF, textBoxP})
    connect(field, &QLineEdit::textEdited, this, &Form1::forgetAnswers);
  connect(buttonP, &QPushButton::clicked, this, &Form1::buttonP_Click);
  connect(buttonF, &QPushButton::clicked, this, &Form1::buttonF_Click);
  connect(buttonClose, &QPushButton::clicked, this, &Form1::buttonClose_Click);

  const QSize client = scaledToCell(QRect(QPoint(0, 0), kDesignClientSize), cell).size();
  resize(client);

  // Children join the window in reverse order; the focus order is set apart.
  for (auto it = std::rbegin(controls); it != std::rend(controls); ++it) it->widget->setParent(this);
  setTabOrder(textBoxDF1, textBoxDF2);
  setTabOrder(textBoxDF2, textBoxF);
  setTabOrder(textBoxF, textBoxP);
  setTabOrder(textBoxP, buttonP);
  setTabOrder(buttonP, buttonF);
  setTabOrder(buttonF, buttonClose);

  setFont(formFont);  // reaches the buttons; labels and fields keep their own
  setObjectName(QStringLiteral("Form1"));
  // A normal top-level window, not a dialog: no transient-for, listed by
  // taskbars, with a minimise button.
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setWindowTitle(QStringLiteral("F distribution"));
  setContentsMargins(4, 4, 4, 4);

  panel = new ResultPanel(this);  // a window of its own, after the controls and outside their focus order

  setUpdatesEnabled(true);
  textBoxDF1->setFocus();
}

void Form1::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape:  // does not close the window; hides the panel
      panel->withdraw();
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

void Form1::moveEvent(QMoveEvent* event) {
  QDialog::moveEvent(event);
  if (panel->isVisible()) showPanel();
}

void Form1::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange) return;
  if (isMinimized()) {
    panelBeforeMinimise = panelBeforeMinimise || panel->isVisible();
    panel->withdraw();
  } else if (panelBeforeMinimise && isVisible()) {
    panelBeforeMinimise = false;
    showPanel();
  } else if (panel->isVisible()) {
    showPanel();  // maximised or back: the panel follows
  }
}

void Form1::hideEvent(QHideEvent* event) {
  // Closing the window hides the panel too; a minimise (a spontaneous hide
  // from the window system) is changeEvent's.
  if (!event->spontaneous()) {
    panelBeforeMinimise = false;
    panel->withdraw();
  }
  QDialog::hideEvent(event);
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

void Form1::keepFrameOnScreen() {
  if (!screen() || isMaximized() || isMinimized()) return;
  const QRect area = screen()->availableGeometry();
  const QRect frame = frameGeometry();
  if (area.contains(frame) || frame.width() > area.width() || frame.height() > area.height()) return;
  move(std::clamp(frame.left(), area.left(), area.right() + 1 - frame.width()),
       std::clamp(frame.top(), area.top(), area.bottom() + 1 - frame.height()));
}

void Form1::showPanel() {
  PanelSpace space;
  space.frame = frameGeometry();
  const QRect client = geometry();
  space.titleBar = QRect(space.frame.left(), space.frame.top(), space.frame.width(), client.top() - space.frame.top());
  for (QWidget* control : std::initializer_list<QWidget*>{label1, label2, label3, label4, textBoxDF1, textBoxDF2,
                                                          textBoxF, textBoxP, buttonP, buttonF, buttonClose})
    space.controls |= QRect(mapToGlobal(control->geometry().topLeft()), control->size());
  space.available = screen() ? screen()->availableGeometry() : QRect(space.frame.topLeft(), QSize(1 << 20, 1 << 20));
  space.natural = panel->naturalSize();
  space.smallest = panel->smallestSize();
  space.gap = kPanelGap;
  panel->present(placePanel(space));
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
  if (panel) panel->withdraw();
}

void Form1::showError(const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral(" "), text, QMessageBox::Ok, this);
  box.setObjectName(QStringLiteral("errorBox"));
  box.exec();
}

}  // namespace Varnholt
