// The window: layout at the measured cell, focus order, keys, both buttons with
// good and bad input (the error box is read and closed from a timer), the
// result panel inside the window with its plot, Copy and menu, greyed after
// an edit, in the focus order, through minimise and restore, the grown window
// on the screen with no plot text cut short, and the close button ending the
// display as main runs it.
#include <QApplication>
#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QLegendMarker>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QToolTip>
#include <QtTest>
#include <cstring>
#include <memory>

#include "app/form1.h"
#include "app/result_panel.h"

using Varnholt::Form1;

class TestForm1 : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<Form1> form;

  template <class W>
  W* child(const char* name) {
    W* w = form->findChild<W*>(QString::fromLatin1(name));
    if (!w) qFatal("no control %s", name);
    return w;
  }

  void type(const char* field, const QString& text) {
    QLineEdit* edit = child<QLineEdit>(field);
    edit->clear();
    QTest::keyClicks(edit, text);
  }

  QStringList fieldTexts() {
    QStringList texts;
    for (const char* name : {"textBoxDF1", "textBoxDF2", "textBoxF", "textBoxP"})
      texts << child<QLineEdit>(name)->text();
    return texts;
  }

  // Types df1, df2 and the value (F for buttonP, p for buttonF), presses the
  // button, and gives the text of the box it opened, or an empty string.
  QString press(const char* button, const QString& df1, const QString& df2, const QString& value) {
    type("textBoxDF1", df1);
    type("textBoxDF2", df2);
    type(std::strcmp(button, "buttonP") == 0 ? "textBoxF" : "textBoxP", value);
    QString box;
    clickAndReadBox(button, box);
    return box;
  }

  // Clicks a button and gives the text of the modal box it opens (closing it),
  // or an empty string when no box opened.
  void clickAndReadBox(const char* button, QString& seen) {
    seen.clear();
    bool wait = true;
    QTimer::singleShot(0, this, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); box) {
        seen = box->text();
        QCOMPARE(box->windowTitle().trimmed(), QString());
        QCOMPARE(box->buttons().size(), 1);
        box->button(QMessageBox::Ok)->click();
      }
      wait = false;
    });
    QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton);
    QTRY_VERIFY(!wait);
  }

  QWidget* panel() { return form->resultPanel(); }
  QString panelText(const char* name) { return panel()->findChild<QLabel*>(QString::fromLatin1(name))->text(); }
  QAreaSeries* panelArea(const char* name) {
    for (QAbstractSeries* s : panel()->findChild<QChartView*>("densityPlot")->chart()->series())
      if (s->objectName() == QLatin1String(name)) return qobject_cast<QAreaSeries*>(s);
    return nullptr;
  }
  void copyFromPanel() { QTest::mouseClick(panel()->findChild<QPushButton*>("copyButton"), Qt::LeftButton); }

 private slots:
  void init() {
    form = std::make_unique<Form1>();
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
  }
  // A test that sets a locale and fails part-way leaves it to this, so the
  // next test starts in the C locale.
  void cleanup() {
    form.reset();
    QLocale::setDefault(QLocale::c());
  }

  void scalingByCell() {
    const QRect design(157, 29, 132, 23);
    QCOMPARE(Varnholt::scaledToCell(design, Form1::kDesignCell), design);
    QCOMPARE(Varnholt::scaledToCell(design, QSize(8, 16)), QRect(157, 31, 132, 25));
    QCOMPARE(Varnholt::scaledToCell(design, QSize(10, 15)), QRect(196, 29, 165, 23));
  }

  void layout_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("design");
    QTest::addColumn<double>("points");
    QTest::newRow("label1") << "label1"
                            << "df1 =" << QRect(98, 29, 42, 16) << 12.0;
    QTest::newRow("label2") << "label2"
                            << "df2 =" << QRect(98, 73, 42, 16) << 12.0;
    QTest::newRow("label3") << "label3"
                            << "F =" << QRect(111, 124, 30, 16) << 12.0;
    QTest::newRow("label4") << "label4"
                            << "p =" << QRect(111, 176, 29, 16) << 12.0;
    QTest::newRow("textBoxDF1") << "textBoxDF1"
                                << "" << QRect(157, 29, 132, 23) << 12.0;
    QTest::newRow("textBoxDF2") << "textBoxDF2"
                                << "" << QRect(157, 73, 132, 23) << 12.0;
    QTest::newRow("textBoxF") << "textBoxF"
                              << "" << QRect(157, 124, 132, 23) << 12.0;
    QTest::newRow("textBoxP") << "textBoxP"
                              << "" << QRect(157, 176, 132, 23) << 12.0;
    QTest::newRow("buttonP") << "buttonP"
                             << "F -> p" << QRect(51, 229, 100, 29) << 11.25;
    QTest::newRow("buttonF") << "buttonF"
                             << "p -> F" << QRect(221, 231, 100, 29) << 11.25;
    QTest::newRow("buttonClose") << "buttonClose"
                                 << "close" << QRect(132, 282, 100, 29) << 11.25;
  }

  void layout() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QRect, design);
    QFETCH(double, points);
    const QSize cell = Varnholt::characterCell(form->font());
    auto* widget = form->findChild<QWidget*>(name);
    QVERIFY(widget);
    QCOMPARE(widget->parentWidget(), form.get());
    QCOMPARE(widget->geometry(), Varnholt::scaledToCell(design, cell));
    QCOMPARE(widget->font().pointSizeF(), points);
    QCOMPARE(widget->font().family(), QStringLiteral("MS UI Gothic"));
    if (auto* label = qobject_cast<QLabel*>(widget)) QCOMPARE(label->text(), text);
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) QCOMPARE(edit->text(), text);
    if (auto* button = qobject_cast<QPushButton*>(widget)) QCOMPARE(button->text(), text);
  }

  void window() {
    QCOMPARE(form->objectName(), QStringLiteral("Form1"));
    QCOMPARE(form->windowTitle(), QStringLiteral("F distribution"));
    QCOMPARE(form->font().pointSizeF(), 11.25);
    const QSize cell = Varnholt::characterCell(form->font());
    QCOMPARE(form->size(), Varnholt::scaledToCell(QRect(0, 0, 379, 329), cell).size());
    // The substitute for the Japanese family is a Japanese Gothic face.
    QVERIFY2(QFontInfo(form->font()).family().contains(QStringLiteral("Gothic")) ||
                 QFontInfo(form->font()).family().contains(QStringLiteral("CJK")),
             qPrintable(QFontInfo(form->font()).family()));
  }

  void tabOrder() {
    QCOMPARE(QApplication::focusWidget(), child<QLineEdit>("textBoxDF1"));
    const char* order[] = {"textBoxDF2", "textBoxF", "textBoxP", "buttonP", "buttonF", "buttonClose", "textBoxDF1"};
    for (const char* name : order) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromLatin1(name));
    }
  }

  void enterAndEscapeDoNothing() {
    type("textBoxDF1", "2");
    type("textBoxDF2", "2");
    type("textBoxF", "1");
    for (const char* field : {"textBoxDF1", "textBoxF", "textBoxP"}) {
      QTest::keyClick(child<QLineEdit>(field), Qt::Key_Return);
      QTest::keyClick(child<QLineEdit>(field), Qt::Key_Enter);
      QTest::keyClick(child<QLineEdit>(field), Qt::Key_Escape);
    }
    QVERIFY(form->isVisible());
    QCOMPARE(fieldTexts(), (QStringList{"2", "2", "1", ""}));
    QCOMPARE(QApplication::activeModalWidget(), nullptr);  // no box opened
  }

  void goodInputWritesTheOtherField() {
    QString box = press("buttonP", "10", "20", "1");
    QCOMPARE(box, QString());
    QCOMPARE(fieldTexts(), (QStringList{"10", "20", "1", "0.52450"}));
    type("textBoxP", "0.99");
    clickAndReadBox("buttonF", box);
    QCOMPARE(box, QString());
    QCOMPARE(fieldTexts(), (QStringList{"10", "20", "3.36819", "0.99"}));
  }

  void badInputShowsTheErrorAndChangesNoField_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty, F -> p") << "buttonP" << QStringList{"", "", "", ""}
                                   << "Input error: The df1 field does not hold a number: \"\".";
    QTest::newRow("df1 < 2") << "buttonP" << QStringList{"1.9", "3", "abc", "0.7"} << "Error: df1 < 2.0...";
    QTest::newRow("F <= 0") << "buttonP" << QStringList{"2", "3", "0", "0.7"} << "Error: F <= 0.0";
    QTest::newRow("p out of range") << "buttonF" << QStringList{"10", "10", "4", "1.5"} << "Error: p <= 0 or p >= 1...";
    QTest::newRow("density's check") << "buttonF" << QStringList{"1", "10", "4", "0.5"}
                                     << "Error: df1 should be at least 2.";
  }

  void badInputShowsTheErrorAndChangesNoField() {
    QFETCH(QString, button);
    QFETCH(QStringList, fields);
    QFETCH(QString, message);
    const char* names[] = {"textBoxDF1", "textBoxDF2", "textBoxF", "textBoxP"};
    for (int i = 0; i < 4; ++i) type(names[i], fields[i]);
    QString box;
    clickAndReadBox(button.toLatin1().constData(), box);
    QCOMPARE(box, message);
    QCOMPARE(fieldTexts(), fields);
  }

  void answersInTooltips_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("pTip");
    QTest::addColumn<QString>("fTip");
    QTest::newRow("English") << "en_US" << QStringList{"5", "10", "50", "0.95"}
                             << QString::fromUtf8(
                                    "P(X > F) = 9.4023E-07\nP(X <= F) = 0.9999990598\n\u03b7p\u00b2 = 0.9615384615\n"
                                    "90% CI for \u03b7p\u00b2 = [0.8486353718, 0.9665859488]\nCohen's f = 5.000000000")
                             << "F = 3.325834530\nP(X > F) = 5.0000E-02";
    QTest::newRow("German") << "de_DE" << QStringList{"5", "10", "50", "0,95"}
                            << QString::fromUtf8(
                                   "P(X > F) = 9,4023E-07\nP(X <= F) = 0,9999990598\n\u03b7p\u00b2 = 0,9615384615\n"
                                   "90% CI for \u03b7p\u00b2 = [0,8486353718; 0,9665859488]\nCohen's f = 5,000000000")
                            << "F = 3,325834530\nP(X > F) = 5,0000E-02";
  }

  // After each press the output field's tooltip holds the full answer; a
  // failed press changes no tooltip; an edit clears them.
  void answersInTooltips() {
    QFETCH(QString, locale);
    QFETCH(QStringList, fields);
    QFETCH(QString, pTip);
    QFETCH(QString, fTip);
    QLocale::setDefault(QLocale(locale));
    const char* names[] = {"textBoxDF1", "textBoxDF2", "textBoxF", "textBoxP"};
    for (int i = 0; i < 4; ++i) type(names[i], fields[i]);
    QLineEdit* p = child<QLineEdit>("textBoxP");
    QLineEdit* F = child<QLineEdit>("textBoxF");
    const QString pHint = p->toolTip(), fHint = F->toolTip();
    QString box;
    clickAndReadBox("buttonP", box);
    QCOMPARE(p->toolTip(), pTip);
    QCOMPARE(F->toolTip(), fHint);
    type("textBoxP", fields[3]);
    QCOMPARE(p->toolTip(), pHint);  // the edit forgot the answer
    clickAndReadBox("buttonF", box);
    QCOMPARE(F->toolTip(), fTip);
    QCOMPARE(p->toolTip(), pHint);
    QCOMPARE(F->cursorPosition(), 0);
    // A failed press leaves the tooltips as they are.
    child<QLineEdit>("textBoxDF2")->setText(QStringLiteral("0"));
    clickAndReadBox("buttonF", box);
    QVERIFY(!box.isEmpty());
    QCOMPARE(F->toolTip(), fTip);
  }

  void resultPanel_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("pLines");
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("pShown");
    QTest::addColumn<QString>("fLines");
    QTest::addColumn<QString>("fCopied");
    QTest::newRow("English") << "en_US" << QStringList{"5", "10", "3.5", "0.95"}
                             << QString::fromUtf8(
                                    "F(5, 10), F = 3.5\nP(X > F) = 4.3485E-02\nP(X <= F) = 0.9565149593\n"
                                    "\u03b7p\u00b2 = 0.6363636364\n"
                                    "90% CI for \u03b7p\u00b2 = [0.01623943552, 0.6911836752]\nCohen's f = 1.322875656")
                             << QString::fromUtf8("F(5, 10) = 3.50, p = .043, \u03b7p\u00b2 = .64, 90% CI [.02, .69]")
                             << QString::fromUtf8(
                                    "F(5, 10), F = 3.5\nP(X > F) = 4.3485E-02\nP(X <= F) = 0.9565149593\n"
                                    "\u03b7p\u00b2 = .64, 90% CI [.02, .69]")
                             << "F(5, 10), p = 0.95\nF = 3.325834530\nP(X > F) = 5.0000E-02"
                             << QString::fromUtf8(
                                    "F(5, 10): F = 3.325834530 for P(X <= F) = 0.95, P(X > F) = "
                                    "5.0000E-02\nF crit(5, 10) = 3.33 at \u03b1 = .05");
    QTest::newRow("German") << "de_DE" << QStringList{"5", "10", "3,5", "0,95"}
                            << QString::fromUtf8(
                                   "F(5; 10), F = 3,5\nP(X > F) = 4,3485E-02\nP(X <= F) = 0,9565149593\n"
                                   "\u03b7p\u00b2 = 0,6363636364\n"
                                   "90% CI for \u03b7p\u00b2 = [0,01623943552; 0,6911836752]\nCohen's f = 1,322875656")
                            << QString::fromUtf8("F(5; 10) = 3,50, p = ,043, \u03b7p\u00b2 = ,64, 90% CI [,02; ,69]")
                            << QString::fromUtf8(
                                   "F(5; 10), F = 3,5\nP(X > F) = 4,3485E-02\nP(X <= F) = 0,9565149593\n"
                                   "\u03b7p\u00b2 = ,64, 90% CI [,02; ,69]")
                            << "F(5; 10), p = 0,95\nF = 3,325834530\nP(X > F) = 5,0000E-02"
                            << QString::fromUtf8(
                                   "F(5; 10): F = 3,325834530 for P(X <= F) = 0,95, P(X > F) = "
                                   "5,0000E-02\nF crit(5; 10) = 3,33 at \u03b1 = ,05");
  }

  // After each press the window widens to show the panel right of the
  // controls, headed by the distribution and the input; the plot shades the
  // upper tail from F on; Copy puts the lines and the report line on the
  // clipboard; the focus stays where it was.
  void resultPanel() {
    QFETCH(QString, locale);
    QFETCH(QStringList, fields);
    QFETCH(QString, pLines);
    QFETCH(QString, report);
    QFETCH(QString, pShown);
    QFETCH(QString, fLines);
    QFETCH(QString, fCopied);
    QLocale::setDefault(QLocale(locale));
    QVERIFY(!panel()->isVisible());
    const QSize specified = form->size();
    const char* names[] = {"textBoxDF1", "textBoxDF2", "textBoxF", "textBoxP"};
    for (int i = 0; i < 4; ++i) type(names[i], fields[i]);
    QString box;
    clickAndReadBox("buttonP", box);
    QVERIFY(panel()->isVisible());
    QVERIFY(!panel()->isWindow());
    QCOMPARE(panel()->window(), form.get());
    QVERIFY(form->width() > specified.width());
    QVERIFY(panel()->x() > child<QPushButton>("buttonF")->geometry().right());
    // The panel gives the effect size as the report line does; the output
    // field's tooltip and Copy carry its values to ten digits.
    QCOMPARE(panelText("answerLines"), pShown);
    QCOMPARE(child<QLineEdit>("textBoxP")->toolTip(), pLines.section(QLatin1Char('\n'), 1));
    QCOMPARE(QApplication::activeWindow(), form.get());
    QCOMPARE(QApplication::focusWidget(), child<QPushButton>("buttonP"));
    QAreaSeries* upper = panelArea("upperArea");
    QVERIFY(upper);
    QCOMPARE(upper->upperSeries()->at(0).x(), 3.5);
    QCOMPARE(panelArea("lowerArea")->upperSeries()->points().last().x(), 3.5);
    copyFromPanel();
    QCOMPARE(QGuiApplication::clipboard()->text(), pLines + "\n" + report);

    type("textBoxP", fields[3]);
    QVERIFY(panel()->isVisible());  // greyed, see resultPanelGoesWithItsAnswer
    clickAndReadBox("buttonF", box);
    QCOMPARE(panelText("answerLines"), fLines);
    QCOMPARE(panelArea("upperArea")->upperSeries()->at(0).x(), 3.325834530413012);
    copyFromPanel();
    QCOMPARE(QGuiApplication::clipboard()->text(), fCopied);
  }

  // An edit greys the answer and says so, keeping the window's size; a
  // failed press leaves the panel as it was; Escape hides it and gives the
  // window back its specified size; closing the window hides it too.
  void resultPanelGoesWithItsAnswer() {
    const QSize specified = form->size();
    QString box = press("buttonP", "5", "10", "12");
    QVERIFY(panel()->isVisible());
    // A small p (mpmath: 5.7721607e-4): the report says p < .001, and the plot
    // says its area is too small to see, never breaking inside "P(X > F)".
    // mpmath: eta^2 = 0.857142857143, 90% limits 0.492597126293 and
    // 0.877488875602, f = 2.44948974278.
    copyFromPanel();
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QString::fromUtf8("F(5, 10), F = 12\nP(X > F) = 5.7722e-04\nP(X <= F) = 0.9994227839\n"
                               "\u03b7p\u00b2 = 0.8571428571\n"
                               "90% CI for \u03b7p\u00b2 = [0.4925971263, 0.8774888756]\nCohen's f = 2.449489743\n"
                               "F(5, 10) = 12.00, p < .001, \u03b7p\u00b2 = .86, 90% CI [.49, .88]"));
    QCOMPARE(panelText("plotNote"), QStringLiteral("The area P(X\u00a0>\u00a0F) is too small to see."));
    const QSize grown = form->size();
    child<QLineEdit>("textBoxDF2")->setText(QStringLiteral("0"));
    clickAndReadBox("buttonP", box);
    QVERIFY(!box.isEmpty());
    QVERIFY(panel()->isVisible());
    QVERIFY(panelText("answerLines").startsWith(QStringLiteral("F(5, 10), F = 12\nP(X > F) = 5.7722e-04")));
    auto* copy = panel()->findChild<QPushButton*>("copyButton");
    QVERIFY(copy->isEnabled());
    type("textBoxDF2", "20");
    QVERIFY(panel()->isVisible());
    QCOMPARE(form->size(), grown);
    QVERIFY(!panel()->findChild<QLabel*>("answerLines")->isEnabled());
    QVERIFY(!copy->isEnabled());
    QCOMPARE(panelText("plotNote"), QStringLiteral("The fields have changed; press again for their answer."));
    clickAndReadBox("buttonP", box);
    QVERIFY(panel()->findChild<QLabel*>("answerLines")->isEnabled());
    QVERIFY(copy->isEnabled());
    QVERIFY(panelText("answerLines").startsWith(QStringLiteral("F(5, 20), F = 12\n")));
    QTest::keyClick(child<QLineEdit>("textBoxF"), Qt::Key_Escape);
    QVERIFY(!panel()->isVisible());
    QVERIFY(form->isVisible());
    QCOMPARE(form->size(), specified);
    clickAndReadBox("buttonP", box);
    QVERIFY(panel()->isVisible());
    form->close();
    QVERIFY(!panel()->isVisible());
  }

  // The note under the plot names the area too small to see: the upper one
  // for a large F, the lower one (never the upper) for a small F or a small
  // p; none where both show. mpmath: for (5, 10), P(X > 12) = 5.77e-4 and
  // P(X <= 0.01) = 4.04e-5.
  void plotNoteNamesTheAreaTooSmallToSee_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("note");
    const QString upper = QStringLiteral("The area P(X\u00a0>\u00a0F) is too small to see.");
    const QString lower = QStringLiteral("The area P(X\u00a0\u2264\u00a0F) is too small to see.");
    QTest::newRow("upper, F -> p") << QStringLiteral("buttonP") << QStringLiteral("12") << upper;
    QTest::newRow("lower, F -> p") << QStringLiteral("buttonP") << QStringLiteral("0.01") << lower;
    QTest::newRow("lower, p -> F") << QStringLiteral("buttonF") << QStringLiteral("0.0005") << lower;
    QTest::newRow("upper, p -> F") << QStringLiteral("buttonF") << QStringLiteral("0.9995") << upper;
    QTest::newRow("both show") << QStringLiteral("buttonP") << QStringLiteral("3.5") << QString();
  }
  void plotNoteNamesTheAreaTooSmallToSee() {
    QFETCH(QString, button);
    QFETCH(QString, value);
    QFETCH(QString, note);
    const QString box = press(button.toLatin1().constData(), "5", "10", value);
    QCOMPARE(box, QString());
    QCOMPARE(panelText("plotNote"), note);
  }

  void resultPanelForFarTailsAndTypedComplements() {
    QString box = press("buttonP", "5", "10", "1e200");
    // mpmath: both limits lie beyond lambda = 1e8, whose eta^2 is 0.99999984;
    // f = sqrt(5e199).
    QCOMPARE(panelText("answerLines"),
             QString::fromUtf8("F(5, 10), F = 1e+200\nP(X > F) = 3.7538e-998\nP(X <= F) = 1.000000000\n"
                               "\u03b7p\u00b2 > .99, 90% CI [> .99, > .99]"));
    QCOMPARE(child<QLineEdit>("textBoxP")->toolTip(),
             QString::fromUtf8("P(X > F) = 3.7538e-998\nP(X <= F) = 1.000000000\n"
                               "\u03b7p\u00b2 = 1.000000000\n"
                               "90% CI for \u03b7p\u00b2 = [> 0.9999998400, > 0.9999998400]\n"
                               "Cohen's f = 7.071067812e+99"));
    QVERIFY(panelText("plotNote").contains(QStringLiteral("beyond the drawn range")));
    QCOMPARE(panelArea("upperArea"), nullptr);
    type("textBoxP", "0.999999999999");
    clickAndReadBox("buttonF", box);
    QCOMPARE(child<QLineEdit>("textBoxF")->text(), QStringLiteral("819.53957"));
    QCOMPARE(panelText("answerLines"),
             QStringLiteral("F(5, 10), p = 0.999999999999\nF = 819.5395712\nP(X > F) = 1.0000e-12"));
  }

  // The plot keeps its size whether a note shows or not (two quantiles, whose
  // answer lines are equally wide, so that the panel's width stays too).
  void plotKeepsItsSizeWithANote() {
    QString box = press("buttonF", "5", "10", "0.95");
    QCOMPARE(panelText("plotNote"), QString());
    QTRY_VERIFY(panel()->isVisible());
    const QSize without = panel()->findChild<QChartView*>("densityPlot")->size();
    const QSize panelWithout = panel()->size();
    type("textBoxP", "0.999999999999");
    clickAndReadBox("buttonF", box);
    QVERIFY(!panelText("plotNote").isEmpty());
    QCOMPARE(panel()->findChild<QChartView*>("densityPlot")->size(), without);
    QCOMPARE(panel()->size().height(), panelWithout.height());
  }

  // Right-click on the answer lines: Copy (the selection, or everything Copy
  // takes) and Select all.
  void answerLinesMenu() {
    press("buttonF", "5", "10", "0.95");
    auto* lines = panel()->findChild<QLabel*>("answerLines");
    QStringList offered;
    auto rightClickAndChoose = [&](const char* action) {
      offered.clear();
      bool wait = true;
      QTimer::singleShot(0, this, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
          for (QAction* a : menu->actions()) offered << a->text();
          menu->findChild<QAction*>(QString::fromLatin1(action))->trigger();
          menu->close();
        }
        wait = false;
      });
      QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), lines->mapToGlobal(QPoint(5, 5)));
      QApplication::sendEvent(lines, &click);
      QTRY_VERIFY(!wait);
    };
    QGuiApplication::clipboard()->clear();
    rightClickAndChoose("copyAction");
    QCOMPARE(offered, (QStringList{"Copy", "Select all"}));
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QString::fromUtf8("F(5, 10): F = 3.325834530 for P(X <= F) = 0.95, P(X > F) = 5.0000e-02\n"
                               "F crit(5, 10) = 3.33 at \u03b1 = .05"));
    rightClickAndChoose("selectAllAction");
    QCOMPARE(lines->selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')), lines->text());
    rightClickAndChoose("copyAction");
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("F(5, 10), p = 0.95\nF = 3.325834530\nP(X > F) = 5.0000e-02"));
    lines->setSelection(19, 15);
    rightClickAndChoose("copyAction");
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("F = 3.325834530"));
  }

  // After a press the focus order goes on from "close" to Copy and the
  // answer lines; Space and Enter on Copy copy; typing into df1 right after a
  // press reaches df1.
  void panelInTheFocusOrder() {
    press("buttonP", "5", "10", "3.5");
    QCOMPARE(QApplication::focusWidget(), child<QPushButton>("buttonP"));
    const char* order[] = {"buttonF", "buttonClose", "copyButton", "answerLines", "textBoxDF1"};
    for (const char* name : order) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromLatin1(name));
    }
    for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
      QGuiApplication::clipboard()->clear();
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
      QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("copyButton"));
      QTest::keyClick(QApplication::focusWidget(), key);
      QVERIFY(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("F(5, 10), F = 3.5\n")));
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("textBoxDF1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QTest::keyClicks(QApplication::focusWidget(), "7");
    QCOMPARE(child<QLineEdit>("textBoxDF1")->text(), QStringLiteral("57"));
    QCOMPARE(QApplication::activeWindow(), form.get());
  }

  // Minimised and restored, the window keeps its panel and its size.
  void panelThroughMinimiseAndRestore() {
    QString box = press("buttonP", "5", "10", "3.5");
    QVERIFY(panel()->isVisible());
    const QSize grown = form->size();
    for (int round = 0; round < 2; ++round) {
      form->showMinimized();
      QTRY_VERIFY(form->isMinimized());
      form->showNormal();
      QTRY_VERIFY(!form->isMinimized());
      QVERIFY(panel()->isVisible());
      QCOMPARE(form->size(), grown);
      clickAndReadBox("buttonP", box);
      QVERIFY(panel()->isVisible());
      QCOMPARE(form->windowState(), Qt::WindowNoState);
    }
  }

  // On the screen the tests run on (at the scale factor they run with), for
  // answers of every kind of plot: the window within the available
  // geometry, or its specified size where even that does not fit; the
  // controls where they were; the plot at least 260 x 180 or not shown; and
  // no text of the plot (tick labels, axis titles, legend) cut short.
  void grownWindowOnThisScreen_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QPoint>("at");
    const QPoint centre(-1, -1);
    QTest::newRow("F(5, 10), F = 3.5, centred") << "buttonP" << QStringList{"5", "10", "3.5"} << centre;
    QTest::newRow("F(5, 10), F = 3.5, top left") << "buttonP" << QStringList{"5", "10", "3.5"} << QPoint(0, 0);
    QTest::newRow("F(5, 10), F = 3.5, right edge") << "buttonP" << QStringList{"5", "10", "3.5"} << QPoint(10000, 0);
    QTest::newRow("logarithmic: F(2, 0.1)") << "buttonP" << QStringList{"2", "0.1", "1e6"} << centre;
    QTest::newRow("logarithmic: F(2, 2)") << "buttonP" << QStringList{"2", "2", "0.001"} << centre;
    QTest::newRow("narrow body: F(1000000, 1000000)")
        << "buttonP" << QStringList{"1000000", "1000000", "1.001"} << centre;
    QTest::newRow("large quantile: F(2, 0.5)") << "buttonF" << QStringList{"2", "0.5", "0.999"} << centre;
    QTest::newRow("tiny quantile: F(3, 20)") << "buttonF" << QStringList{"3", "20", "1e-9"} << centre;
  }

  void grownWindowOnThisScreen() {
    QFETCH(QString, button);
    QFETCH(QStringList, inputs);
    QFETCH(QPoint, at);
    const QRect available = form->screen()->availableGeometry();
    if (at == QPoint(-1, -1)) at = available.center() - QPoint(form->frameGeometry().width(), form->height()) / 2;
    form->move(std::min(at.x(), available.right() + 1 - form->frameGeometry().width()), at.y());
    const QRect specifiedFrame = form->frameGeometry();
    const bool fits = specifiedFrame.width() <= available.width() && specifiedFrame.height() <= available.height();
    QCOMPARE(press(button.toLatin1().constData(), inputs[0], inputs[1], inputs[2]), QString());
    const QRect frame = form->frameGeometry();
    qInfo("screen %dx%d, window %dx%d at %d,%d, panel %s, plot %dx%d", available.width(), available.height(),
          frame.width(), frame.height(), frame.x(), frame.y(), panel()->isVisible() ? "shown" : "not shown",
          panel()->findChild<QChartView*>("densityPlot")->width(),
          panel()->findChild<QChartView*>("densityPlot")->height());
    if (fits) {
      QVERIFY2(
          available.contains(frame),
          qPrintable(
              QStringLiteral("%1x%2 at %3,%4").arg(frame.width()).arg(frame.height()).arg(frame.x()).arg(frame.y())));
    } else {
      QCOMPARE(frame.size(), specifiedFrame.size());
      QVERIFY(!panel()->isVisible());
      QCOMPARE(frame.top(), available.top());
    }
    const QSize cell = Varnholt::characterCell(form->font());
    const struct {
      const char* name;
      QRect design;
    } controls[] = {{"label1", {98, 29, 42, 16}},      {"textBoxDF1", {157, 29, 132, 23}},
                    {"textBoxP", {157, 176, 132, 23}}, {"buttonP", {51, 229, 100, 29}},
                    {"buttonF", {221, 231, 100, 29}},  {"buttonClose", {132, 282, 100, 29}}};
    for (const auto& c : controls) {
      QWidget* w = child<QWidget>(c.name);
      QCOMPARE(w->geometry(), Varnholt::scaledToCell(c.design, cell));
      if (panel()->isVisible()) QVERIFY(!panel()->geometry().intersects(w->geometry()));
    }
    auto* view = panel()->findChild<QChartView*>("densityPlot");
    if (!panel()->isVisible() || !view->isVisible()) return;
    QVERIFY2(view->width() >= 260 && view->height() >= 180,
             qPrintable(QStringLiteral("%1x%2").arg(view->width()).arg(view->height())));
    QVERIFY(QRect(QPoint(0, 0), panel()->size()).contains(view->geometry()));
    view->grab();  // lays the chart out at the view's size
    QStringList drawn;
    for (QGraphicsItem* item : view->scene()->items()) {
      if (!item->isVisible()) continue;
      if (auto* text = dynamic_cast<QGraphicsTextItem*>(item)) drawn << text->toPlainText();
      if (auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(item)) drawn << text->text();
    }
    QStringList wanted;
    for (QAbstractAxis* axis : view->chart()->axes()) {
      wanted << axis->titleText();
      if (auto* categories = qobject_cast<QCategoryAxis*>(axis)) wanted << categories->categoriesLabels();
    }
    for (QLegendMarker* marker : view->chart()->legend()->markers()) wanted << marker->label();
    for (const QString& text : drawn) {
      QVERIFY2(!text.contains(QStringLiteral("...")) && !text.contains(QChar(0x2026)),
               qPrintable(QStringLiteral("cut short: \"%1\" among %2").arg(text, drawn.join(QStringLiteral(" | ")))));
    }
    for (const QString& text : wanted) {
      const QString plainText = QTextDocumentFragment::fromHtml(text).toPlainText();
      QVERIFY2(drawn.contains(plainText),
               qPrintable(QStringLiteral("\"%1\" not drawn whole among %2").arg(plainText, drawn.join(" | "))));
    }
  }

  void windowIsANormalTopLevelWindow() {
    QVERIFY(form->isWindow());
    QCOMPARE(form->windowType(), Qt::Window);
    QVERIFY(!form->isModal());
  }

  void inputHintsAndBuddies() {
    const QStringList hints{"Numerator degrees of freedom (2 or more)", "Denominator degrees of freedom (more than 0)",
                            "The value F (more than 0); \"F -> p\" gives P(X <= F)",
                            "The probability p (between 0 and 1); \"p -> F\" gives the F with P(X <= F) = p"};
    const char* fields[] = {"textBoxDF1", "textBoxDF2", "textBoxF", "textBoxP"};
    const char* labels[] = {"label1", "label2", "label3", "label4"};
    for (int i = 0; i < 4; ++i) {
      QCOMPARE(child<QLineEdit>(fields[i])->toolTip(), hints[i]);
      QCOMPARE(child<QLabel>(labels[i])->buddy(), child<QLineEdit>(fields[i]));
    }
  }

  // A result longer than the field shows its beginning, not its end.
  void longResultShowsItsBeginning() {
    press("buttonF", "2", "0.5", "0.999");
    QLineEdit* F = child<QLineEdit>("textBoxF");
    QVERIFY2(F->text().size() > 15, qPrintable(F->text()));
    QCOMPARE(F->cursorPosition(), 0);
  }

  // main shows the window and runs the application until its window
  // closes: "close" closes it, also with the panel showing.
  void closeEndsTheDisplay() {
    press("buttonP", "5", "10", "3.5");
    QVERIFY(panel()->isVisible());
    QTimer::singleShot(0, this, [this] { QTest::mouseClick(child<QPushButton>("buttonClose"), Qt::LeftButton); });
    QTimer stuck;  // ends the loop with 1 if closing the window did not
    stuck.setSingleShot(true);
    connect(&stuck, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
    stuck.start(10000);
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(!form->isVisible());
    QVERIFY(!panel()->isVisible());
  }
};

QTEST_MAIN(TestForm1)
#include "test_form1.moc"
