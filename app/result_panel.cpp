#include "app/result_panel.h"

#include <QAction>
#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QLabel>
#include <QLineSeries>
#include <QLocale>
#include <QMenu>
#include <QPen>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/actions.h"
#include "app/density_plot.h"
#include "app/field_text.h"
#include "app/window_layout.h"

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

// The ticks drawn (made with at most `most`), or where they leave too little
// room between neighbours, those of the largest smaller count down to 2 that
// do; where none does, those of 2. Fewer than two ticks are kept as they are.
template <typename Make, typename Room>
QList<AxisTick> fewerTicksToFit(QList<AxisTick> ticks, int most, const Make& make, const Room& room) {
  while (ticks.size() >= 2 && !room(ticks) && most > 2) ticks = make(--most);
  return ticks;
}

}  // namespace

ResultPanel::ResultPanel(QWidget* window) : QWidget(window) {
  setObjectName(QStringLiteral("resultPanel"));
  setAutoFillBackground(true);

  answer = new QLabel(this);
  answer->setObjectName(QStringLiteral("answerLines"));
  answer->setTextFormat(Qt::PlainText);
  // Reached with Tab after Copy; the arrow keys then select, Ctrl+C copies.
  answer->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  answer->setFocusPolicy(Qt::StrongFocus);
  answer->setContextMenuPolicy(Qt::CustomContextMenu);
  answer->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  plot = new QChartView(this);
  plot->setObjectName(QStringLiteral("densityPlot"));
  plot->setRenderHint(QPainter::Antialiasing);
  plot->setFocusPolicy(Qt::NoFocus);
  note = new QLabel(this);
  note->setObjectName(QStringLiteral("plotNote"));
  note->setWordWrap(true);
  note->setTextFormat(Qt::PlainText);
  note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Room for two lines whether a note shows or not, so the plot keeps its size.
  note->setFixedHeight(2 * note->fontMetrics().lineSpacing() + 2);
  copy = new QPushButton(QStringLiteral("Copy"), this);
  copy->setObjectName(QStringLiteral("copyButton"));
  copy->setAutoDefault(false);
  copy->setFocusPolicy(Qt::StrongFocus);

  menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("answerMenu"));
  QAction* copyLines = menu->addAction(QStringLiteral("Copy"));
  copyLines->setObjectName(QStringLiteral("copyAction"));
  QAction* selectAll = menu->addAction(QStringLiteral("Select all"));
  selectAll->setObjectName(QStringLiteral("selectAllAction"));
  connect(copyLines, &QAction::triggered, this, &ResultPanel::copySelectionOrAll);
  connect(selectAll, &QAction::triggered, this, [this] { answer->setSelection(0, int(answer->text().size())); });
  connect(answer, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { menu->exec(answer->mapToGlobal(at)); });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
  layout->setSpacing(kSpacing);
  layout->addWidget(answer);
  layout->addWidget(plot, 0, Qt::AlignLeft);
  layout->addWidget(note);
  layout->addStretch(1);
  layout->addWidget(copy, 0, Qt::AlignRight);
  connect(copy, &QPushButton::clicked, this, &ResultPanel::copyAnswer);
  hide();
}

void ResultPanel::setAnswer(const PressResult& result) {
  DensityPlot fresh = densityPlot(result.df1, result.df2, result.F, result.upper);  // first: it may throw
  drawn = std::move(fresh);
  answer->setText(result.heading + QLatin1Char('\n') + result.shown);
  copied = result.copied;
  const QString arrow = !drawn.beyondRange ? QString()
                        : drawn.beyondLeft ? QStringLiteral(" \u2190")
                                           : QStringLiteral(" \u2192");
  markerName = QStringLiteral("F = %1%2").arg(plain(result.F), arrow);
  if (drawn.beyondRange) {
    plotNote = QStringLiteral("F = %1 lies beyond the drawn range.").arg(plain(result.F));
  } else if (drawn.upperTooSmall) {
    plotNote = QStringLiteral("The area %1 is too small to see.").arg(kUpperName);
  } else if (drawn.lowerTooSmall) {
    plotNote = QStringLiteral("The area %1 is too small to see.").arg(kLowerName);
  } else {
    plotNote.clear();
  }
  stale = false;
  answer->setEnabled(true);
  copy->setEnabled(true);
  plot->setGraphicsEffect(nullptr);
}

void ResultPanel::markStale() {
  if (stale) return;
  stale = true;
  answer->setEnabled(false);  // greyed out
  copy->setEnabled(false);    // a stale answer is not copied as if it were current
  auto* faded = new QGraphicsOpacityEffect(plot);
  faded->setOpacity(0.3);
  plot->setGraphicsEffect(faded);
  showNote();
}

void ResultPanel::showNote() {
  note->setText(stale                     ? QStringLiteral("The fields have changed; press again for their answer.")
                : plot->isVisibleTo(this) ? plotNote
                                          : QString());
}

QSize ResultPanel::bareSize() const {
  const QSize lines = answer->sizeHint();
  const QSize button = copy->sizeHint();
  // The note wraps within the panel's width: the wider of the answer lines
  // and a share of the note's longest text.
  const int width = std::max({lines.width(), button.width(), note->fontMetrics().averageCharWidth() * 28});
  return {width + 2 * kMargin, 2 * kMargin + lines.height() + kSpacing + note->height() + kSpacing + button.height()};
}

QSize ResultPanel::plotExtra() const { return {2 * kMargin, kSpacing}; }

void ResultPanel::arrange(const WindowLayout& layout) {
  setGeometry(layout.panel);
  const bool withPlot = !layout.plot.isEmpty();
  plot->setVisible(withPlot);
  if (withPlot) {
    plot->setFixedSize(layout.plot);
    buildChart(layout.plot);
  }
  showNote();
}

// As many x ticks as the plot area's width leaves each label room for, with
// a space of two average characters between neighbours.
QList<AxisTick> ResultPanel::fittedXTicks(const QFontMetrics& labels, double areaWidth) const {
  const auto make = [this](int most) {
    return drawn.logScale ? logTicks(drawn.xMin, drawn.xMax, most) : roundTicks(drawn.xMin, drawn.xMax, most);
  };
  const auto room = [&](const QList<AxisTick>& ticks) {
    int widest = 0;
    for (const AxisTick& t : ticks) widest = std::max(widest, labels.horizontalAdvance(t.label));
    const double spacing = areaWidth * (ticks[1].at - ticks[0].at) / (drawn.xMax - drawn.xMin);
    return widest + 2 * labels.averageCharWidth() <= spacing;
  };
  return fewerTicksToFit(drawn.xTicks, kMostXTicks, make, room);
}

// As many y ticks as the plot area's height leaves each label room for, with
// a label's height between neighbours: Qt Charts elides a category label that
// has less.
QList<AxisTick> ResultPanel::fittedYTicks(const QFontMetrics& labels, double areaHeight) const {
  const auto make = [this](int most) { return roundTicks(0.0, drawn.yMax, most); };
  const auto room = [&](const QList<AxisTick>& ticks) {
    return 2 * labels.height() <= areaHeight * (ticks[1].at - ticks[0].at) / drawn.yMax;
  };
  return fewerTicksToFit(drawn.yTicks, kMostYTicks, make, room);
}

// The vertical line at the answer's F, dashed where F lies beyond the plotted
// range. The legend keeps one row: where the marker's value would not fit in
// it, the marker is named "F" alone (the heading gives its value).
QLineSeries* ResultPanel::markerSeries(QChart* chart, int plotWidth) const {
  auto* marker = new QLineSeries(chart);
  marker->setObjectName(QStringLiteral("marker"));
  marker->append(drawn.markerX, 0.0);
  marker->append(drawn.markerX, drawn.yMax);
  const QFontMetrics legend(chart->legend()->font());
  const int legendWidth = legend.horizontalAdvance(kLowerName + kUpperName + markerName) + 3 * 40;
  marker->setName(legendWidth <= plotWidth ? markerName : QStringLiteral("F"));
  QPen pen(kMarker);
  pen.setWidth(2);
  if (drawn.beyondRange) pen.setStyle(Qt::DashLine);
  marker->setPen(pen);
  return marker;
}

void ResultPanel::buildChart(QSize plotSize) {
  if (drawn.xTicks.isEmpty() && drawn.yTicks.isEmpty()) return;  // no answer yet
  const int plotWidth = plotSize.width();
  auto* chart = new QChart;
  chart->legend()->setAlignment(Qt::AlignBottom);
  chart->setMargins(QMargins(2, 2, 2, 2));
  QCategoryAxis* xAxis = axisOf({}, drawn.xMin, drawn.xMax, drawn.xTitle);
  chart->addAxis(xAxis, Qt::AlignBottom);  // the chart's theme gives the labels their font
  const QFontMetrics labels(xAxis->labelsFont());
  const double areaWidth = plotWidth - 70;  // less the y axis with its labels and title, and the margins
  for (const AxisTick& tick : fittedXTicks(labels, areaWidth)) xAxis->append(tick.label, tick.at);
  xAxis->setRange(drawn.xMin, drawn.xMax);
  const double areaHeight = plotSize.height() - 4 * labels.height() - 20;  // less the x labels, title, legend, margins
  QCategoryAxis* yAxis = axisOf(fittedYTicks(labels, areaHeight), 0.0, drawn.yMax, drawn.yTitle);
  chart->addAxis(yAxis, Qt::AlignLeft);
  auto add = [&](QAbstractSeries* series) {
    chart->addSeries(series);
    series->attachAxis(xAxis);
    series->attachAxis(yAxis);
  };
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
  add(markerSeries(chart, plotWidth));
  QChart* old = plot->chart();
  plot->setChart(chart);
  delete old;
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
