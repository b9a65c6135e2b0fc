/*
 * Shows one answer as text and as a chart, in a tool window that its owner fills, places and
 * hides. Each setAnswer builds a whole new chart from the density plot's data and swaps it in,
 * while the labels, button and menu made by the constructor stay. The text to copy is kept apart
 * from the text on show. present and withdraw form a pair: withdraw destroys the native window,
 * and the next present creates another and sets its state before it is mapped.
 */
#include "app/result_panel.h"

#include <QAction>
#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineSeries>
#include <QLocale>
#include <QMenu>
#include <QPen>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/actions.h"
#include "app/density_plot.h"
#include "app/field_text.h"
#include "app/native_window.h"

namespace Varnholt {

namespace {

const QColor kUpperShade(0x1f, 0x5f, 0xb4);  // P(X > F), the F test's p-value
const QColor kLowerShade(0xb8, 0xd0, 0xee);  // P(X <= F), lighter
const QColor kMarker(0xc0, 0x30, 0x30);

// "P(X > F)" with no-break spaces, so that a wrapped note never splits it.
const QString kUpperName = QStringLiteral("P(X\u00a0>\u00a0F)");
const QString kLowerName = QStringLiteral("P(X\u00a0\u2264\u00a0F)");  // a legend label is rich text: no "<"

QLineSeries* lineOf(const QList<QPointF>& points, QObject* parent) {
  auto* line = new QLineSeries(parent);
  line->append(points);
  return line;
}

// Fills between the points and the x axis, as no lower line is given. The line is a child of the
// same parent as the area, here the chart, so both go when the chart is deleted.
QAreaSeries* area(const QList<QPointF>& points, const QString& name, const QColor& colour, QObject* parent) {
  auto* series = new QAreaSeries(lineOf(points, parent));
  series->setName(name);
  series->setColor(colour);
  series->setBorderColor(colour.darker(130));
  return series;
}

// Two decimals from 0.01 up to 1e5, four significant digits outside: 3.14159 gives 3.14, while
// 0.00123456 gives 0.001235 instead of 0.00.
QString plain(double v) {
  const QLocale locale = ungroupedLocale();
  return v >= 0.01 && v < 1e5 ? locale.toString(v, 'f', 2) : locale.toString(v, 'g', 4);
}

// A category axis puts each label exactly at its tick's value. Ticks must come in ascending order
// with distinct labels, because append ignores one that is not above the last or repeats a label.
// The axis has no parent until the chart takes it.
QCategoryAxis* axisOf(const QList<AxisTick>& ticks, double lo, double hi, const QString& title) {
  auto* axis = new QCategoryAxis;
  axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  axis->setStartValue(lo);
  for (const AxisTick& tick : ticks) axis->append(tick.label, tick.at);
  axis->setRange(lo, hi);
  axis->setTitleText(title);
  QFont font = axis->titleFont();
  font.setPointSizeF(font.pointSizeF() * 0.85);
  axis->setTitleFont(font);
  return axis;
}

}  // namespace

ResultPanel::ResultPanel(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
  setObjectName(QStringLiteral("resultPanel"));
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  setAutoFillBackground(true);

  answer = new QLabel(this);
  answer->setObjectName(QStringLiteral("answerLines"));
  answer->setTextFormat(Qt::PlainText);
  answer->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // Must follow the interaction flags, since setting those changes the label's focus policy as
  // well.
  answer->setFocusPolicy(Qt::NoFocus);
  answer->setContextMenuPolicy(Qt::CustomContextMenu);
  plot = new QChartView(this);
  plot->setObjectName(QStringLiteral("densityPlot"));
  plot->setRenderHint(QPainter::Antialiasing);
  plot->setFocusPolicy(Qt::NoFocus);
  // The layout's minimum size includes this, and smallestSize and naturalSize are worked out from
  // it.
  plot->setMinimumSize(kSmallestPlot);
  plot->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  note = new QLabel(this);
  note->setObjectName(QStringLiteral("plotNote"));
  note->setWordWrap(true);
  note->setTextFormat(Qt::PlainText);
  // Room for two lines whether a note shows or not, so the plot keeps its size.
  note->setFixedHeight(2 * note->fontMetrics().lineSpacing() + 2);
  copy = new QPushButton(QStringLiteral("Copy"), this);
  copy->setObjectName(QStringLiteral("copyButton"));
  copy->setFocusPolicy(Qt::NoFocus);
  copy->setAutoDefault(false);

  menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("answerMenu"));
  QAction* copyLines = menu->addAction(QStringLiteral("Copy"));
  copyLines->setObjectName(QStringLiteral("copyAction"));
  QAction* selectAll = menu->addAction(QStringLiteral("Select all"));
  selectAll->setObjectName(QStringLiteral("selectAllAction"));
  // The menu's Copy honours a selection; the Copy button below takes the whole answer whatever is
  // selected.
  connect(copyLines, &QAction::triggered, this, &ResultPanel::copySelectionOrAll);
  connect(selectAll, &QAction::triggered, this, [this] { answer->setSelection(0, int(answer->text().size())); });
  connect(answer, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { menu->exec(answer->mapToGlobal(at)); });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->addWidget(answer);
  // The stretch of 1 gives the plot the spare height when the panel is made as tall as the
  // window's frame.
  layout->addWidget(plot, 1);
  layout->addWidget(note);
  layout->addWidget(copy, 0, Qt::AlignRight);
  connect(copy, &QPushButton::clicked, this, &ResultPanel::copyAnswer);
}

// If the density throws, the text, the copied string and the old chart are all still those of the
// previous answer, so the panel never shows a mixture of two.
void ResultPanel::setAnswer(const PressResult& result) {
  const DensityPlot drawn = densityPlot(result.df1, result.df2, result.F, result.upper);  // first: it may throw
  answer->setText(result.detail);
  copied = result.copied;
  auto* chart = new QChart;
  chart->legend()->setAlignment(Qt::AlignBottom);
  chart->setMargins(QMargins(2, 2, 2, 2));
  QCategoryAxis* xAxis = axisOf(drawn.xTicks, drawn.xMin, drawn.xMax, drawn.xTitle);
  QCategoryAxis* yAxis = axisOf(drawn.yTicks, 0.0, drawn.yMax, drawn.yTitle);
  chart->addAxis(xAxis, Qt::AlignBottom);
  chart->addAxis(yAxis, Qt::AlignLeft);
  // The order matters: a series can be attached only to axes its chart already has, and only once
  // it is in the chart itself. Without the axes it would not be drawn to their ranges.
  auto add = [&](QAbstractSeries* series) {
    chart->addSeries(series);
    series->attachAxis(xAxis);
    series->attachAxis(yAxis);
  };
  // An empty tail adds no series, and so leaves no entry in the legend.
  if (!drawn.below.isEmpty()) {
    QAreaSeries* below = area(drawn.below, kLowerName, kLowerShade, chart);
    below->setObjectName(QStringLiteral("lowerArea"));
    add(below);
  }
  if (!drawn.above.isEmpty()) {
    QAreaSeries* above = area(drawn.above, kUpperName, kUpperShade, chart);
    above->setObjectName(QStringLiteral("upperArea"));
    add(above);
  }
  // A vertical line from the x axis to the top of the plot, added last so that it is drawn over
  // the shaded areas.
  auto* marker = new QLineSeries(chart);
  marker->setObjectName(QStringLiteral("marker"));
  marker->append(drawn.markerX, 0.0);
  marker->append(drawn.markerX, drawn.yMax);
  // When F is off the plot, an arrow in the legend tells which side it lies on: an F of 250 beyond
  // the right end reads "F = 250.00 →", and the line is dashed.
  const QString arrow = !drawn.beyondRange ? QString()
                        : drawn.beyondLeft ? QStringLiteral(" \u2190")
                                           : QStringLiteral(" \u2192");
  marker->setName(QStringLiteral("F = %1%2").arg(plain(result.F), arrow));
  QPen pen(kMarker);
  pen.setWidth(2);
  if (drawn.beyondRange) pen.setStyle(Qt::DashLine);
  marker->setPen(pen);
  add(marker);
  // setChart hands the previous chart back to the caller, so it is deleted here, after the view
  // has let go of it; its series and axes go with it.
  QChart* old = plot->chart();
  plot->setChart(chart);
  delete old;

  // One note at most, with F beyond the range taking precedence. If none applies, the empty text
  // clears the note of the previous answer.
  QString text;
  if (drawn.beyondRange) {
    text = QStringLiteral("F = %1 lies beyond the drawn range.").arg(plain(result.F));
  } else if (drawn.areaTooSmall) {
    text = QStringLiteral("The area %1 is too small to see.").arg(kUpperName);
  } else if (drawn.lowerTooSmall) {
    text = QStringLiteral("The area %1 is too small to see.").arg(kLowerName);
  }
  note->setText(text);
}

QSize ResultPanel::smallestSize() const { return minimumSizeHint().expandedTo(minimumSize()); }

// Adds the plot's difference alone, 80 x 50 pixels: a smallest size of 280 x 320 gives a natural
// size of 360 x 370.
QSize ResultPanel::naturalSize() const { return smallestSize() + (kNaturalPlot - kSmallestPlot); }

// A panel already on the screen is only moved and resized, keeping its native window.
void ResultPanel::present(const QRect& geometry) {
  if (!isVisible()) {
    // A fresh native window in the normal state, with no task-list entry.
    setWindowState(Qt::WindowNoState);
    // Called for its effect: it creates the native window, which must exist but not yet be shown
    // when the skip state is written.
    winId();
    setSkipTaskbarState(this);
  }
  // Set before show, so that a hidden panel is given its place before it appears.
  setGeometry(geometry);
  show();
}

void ResultPanel::withdraw() {
  hide();
  // A panel that was never shown may have no native window to destroy. The widget and its contents
  // survive, so the same answer can be presented again.
  if (testAttribute(Qt::WA_WState_Created)) destroy();
}

// The owner is activated only while visible, and the event still goes on to QWidget for its usual
// handling.
bool ResultPanel::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate && parentWidget() && parentWidget()->isVisible())
    parentWidget()->activateWindow();
  return QWidget::event(event);
}

void ResultPanel::copyAnswer() { QGuiApplication::clipboard()->setText(copied); }

void ResultPanel::copySelectionOrAll() {
  QString selected = answer->selectedText();
  // QLabel separates selected lines with U+2029, which other programs may not take for a line
  // break, so each becomes a newline.
  selected.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  // With nothing selected, the menu's Copy does the same as the button.
  QGuiApplication::clipboard()->setText(selected.isEmpty() ? copied : selected);
}

}  // namespace Varnholt
