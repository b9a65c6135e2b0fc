#include "app/result_panel.h"

#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineSeries>
#include <QLocale>
#include <QPen>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValueAxis>

#include "app/actions.h"
#include "app/density_plot.h"

namespace Varnholt {

namespace {

const QColor kUpperShade(0x1f, 0x5f, 0xb4);  // P(X > F), the F test's p-value
const QColor kLowerShade(0xb8, 0xd0, 0xee);  // P(X <= F), lighter
const QColor kMarker(0xc0, 0x30, 0x30);

QLineSeries* lineOf(const QList<QPointF>& points, QObject* parent) {
  auto* line = new QLineSeries(parent);
  line->append(points);
  return line;
}

QAreaSeries* area(const QList<QPointF>& points, const QString& name, const QColor& colour, QObject* parent) {
  auto* series = new QAreaSeries(lineOf(points, parent));
  series->setName(name);
  series->setColor(colour);
  series->setBorderColor(colour.darker(130));
  return series;
}

QString plain(double v) {
  QLocale locale;
  locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
  return v < 1e5 ? locale.toString(v, 'f', 2) : locale.toString(v, 'g', 4);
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
  answer->setTextInteractionFlags(Qt::TextSelectableByMouse);
  answer->setFocusPolicy(Qt::NoFocus);
  plot = new QChartView(this);
  plot->setObjectName(QStringLiteral("densityPlot"));
  plot->setRenderHint(QPainter::Antialiasing);
  plot->setFocusPolicy(Qt::NoFocus);
  plot->setMinimumSize(340, 230);
  note = new QLabel(this);
  note->setObjectName(QStringLiteral("plotNote"));
  note->setWordWrap(true);
  copy = new QPushButton(QStringLiteral("Copy"), this);
  copy->setObjectName(QStringLiteral("copyButton"));
  copy->setFocusPolicy(Qt::NoFocus);
  copy->setAutoDefault(false);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->addWidget(answer);
  layout->addWidget(plot);
  layout->addWidget(note);
  layout->addWidget(copy, 0, Qt::AlignRight);
  connect(copy, &QPushButton::clicked, this, &ResultPanel::copyAnswer);
}

void ResultPanel::setAnswer(const PressResult& result) {
  answer->setText(result.detail);
  copied = result.report.isEmpty() ? result.detail : result.detail + QLatin1Char('\n') + result.report;

  const DensityPlot drawn = densityPlot(result.df1, result.df2, result.F, result.upper);
  auto* chart = new QChart;
  chart->setLocalizeNumbers(true);
  chart->setLocale(QLocale());
  chart->legend()->setAlignment(Qt::AlignBottom);
  chart->setMargins(QMargins(2, 2, 2, 2));
  QAreaSeries* below =
      area(drawn.below, QStringLiteral("P(X \u2264 F)"), kLowerShade, chart);  // a legend label is rich text: no "<"
  below->setObjectName(QStringLiteral("lowerArea"));
  chart->addSeries(below);
  if (!drawn.above.isEmpty()) {
    QAreaSeries* above = area(drawn.above, QStringLiteral("P(X > F)"), kUpperShade, chart);
    above->setObjectName(QStringLiteral("upperArea"));
    chart->addSeries(above);
  }
  auto* marker = new QLineSeries(chart);
  marker->setObjectName(QStringLiteral("marker"));
  marker->append(drawn.markerX, 0.0);
  marker->append(drawn.markerX, drawn.yMax);
  marker->setName(QStringLiteral("F = %1%2").arg(plain(result.F), drawn.beyondRange ? QStringLiteral(" \u2192") : ""));
  QPen pen(kMarker);
  pen.setWidth(2);
  if (drawn.beyondRange) pen.setStyle(Qt::DashLine);
  marker->setPen(pen);
  chart->addSeries(marker);
  chart->createDefaultAxes();
  for (QAbstractAxis* axis : chart->axes(Qt::Horizontal)) axis->setRange(0.0, drawn.xMax);
  for (QAbstractAxis* axis : chart->axes(Qt::Vertical)) axis->setRange(0.0, drawn.yMax);
  QChart* old = plot->chart();
  plot->setChart(chart);
  delete old;

  QStringList notes;
  if (drawn.beyondRange) notes << QStringLiteral("F = %1 lies beyond the drawn range.").arg(plain(result.F));
  if (drawn.areaTooSmall) notes << QStringLiteral("The area P(X > F) is too small to see.");
  note->setText(notes.join(QLatin1Char(' ')));
  note->setVisible(!notes.isEmpty());
  adjustSize();
}

QString ResultPanel::clipboardText() const { return copied; }

bool ResultPanel::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate && parentWidget() && parentWidget()->isVisible())
    parentWidget()->activateWindow();
  return QWidget::event(event);
}

void ResultPanel::copyAnswer() { QGuiApplication::clipboard()->setText(copied); }

}  // namespace Varnholt
