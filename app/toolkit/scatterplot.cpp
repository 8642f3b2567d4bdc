// The scatter plot control; see scatterplot.h.
#include "app/toolkit/scatterplot.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace tk {

namespace {

const QColor kDot = QColor::fromRgb(ScatterPlot::kPointColour);   // navy
const QColor kMarked = QColor::fromRgb(ScatterPlot::kMarkColour); // dark red
const QColor kDiagonal = QColor::fromRgb(ScatterPlot::kLineColour);
const QColor kAxisColour(0x40, 0x40, 0x40);
const QColor kGridColour(0xe2, 0xe6, 0xee);
const QColor kNoteColour(0x50, 0x50, 0x50);

const double kTicks[] = {-1, -0.5, 0, 0.5, 1};

// Tick labels written as Kavo writes loadings: no zero before the point.
QString TickText(double value) {
    if (value == 0)
        return QStringLiteral("0");
    if (value == 1 || value == -1)
        return value < 0 ? QStringLiteral("-1") : QStringLiteral("1");
    return value < 0 ? QStringLiteral("-.5") : QStringLiteral(".5");
}

// The space around the square: the axis titles and tick labels on the left and below, a little
// room above and to the right for the labels of points near the edge, and the legend under all.
struct Margins {
    qreal left, right, top, bottom, legend;
};

Margins MarginsFor(const QFont &font, std::size_t legendLines) {
    const QFontMetricsF metrics(font);
    const qreal line = metrics.height();
    const qreal tick = metrics.horizontalAdvance(QStringLiteral("-.5"));
    return {line + 4 + tick + 6, 1.5 * line, line, line + 4 + line + 6,
            legendLines > 0 ? static_cast<qreal>(legendLines) * line + line / 2 : 0};
}

// A dot's radius on a square of this side.
qreal DotRadius(qreal side) {
    return std::max<qreal>(3, side / 100);
}

// Places each label beside its point where it covers no other label and no dot: to the right
// or the left, above or below, whichever comes first free; else where it covers least.
std::vector<QRectF> PlaceLabels(const std::vector<QPointF> &at, const std::vector<QSizeF> &sizes,
                                qreal radius, const QRectF &bounds) {
    std::vector<QRectF> dots;
    dots.reserve(at.size());
    for (const QPointF &p : at)
        dots.emplace_back(p.x() - radius - 1, p.y() - radius - 1, 2 * radius + 2, 2 * radius + 2);
    std::vector<QRectF> placed;
    placed.reserve(at.size());
    for (std::size_t i = 0; i < at.size(); ++i) {
        const qreal w = sizes[i].width(), h = sizes[i].height(), gap = radius + 4;
        const QPointF offsets[] = {{gap, -h + 2},  {gap, -2},          {-gap - w, -h + 2},
                                   {-gap - w, -2}, {-w / 2, -gap - h}, {-w / 2, gap}};
        QRectF best;
        qreal bestCover = -1;
        for (const QPointF &offset : offsets) {
            const QRectF box(at[i] + offset, sizes[i]);
            qreal cover = bounds.contains(box) ? 0 : w * h;
            for (const QRectF &other : placed)
                cover += (box & other).width() * (box & other).height();
            for (std::size_t j = 0; j < dots.size(); ++j)
                if (j != i)
                    cover += (box & dots[j]).width() * (box & dots[j]).height();
            if (bestCover < 0 || cover < bestCover) {
                best = box;
                bestCover = cover;
            }
            if (cover == 0)
                break;
        }
        placed.push_back(best);
    }
    return placed;
}

void DrawAxes(QPainter &painter, const QRectF &square, const QFont &font, const QString &across,
              const QString &up) {
    const QFontMetricsF metrics(font);
    const qreal line = metrics.height();
    painter.setFont(font);
    painter.setBrush(Qt::NoBrush);
    // The grid at the ticks and the frame.
    painter.setPen(QPen(kGridColour, 1));
    for (double t : kTicks) {
        painter.drawLine(ScatterPlot::Place(square, t, -1), ScatterPlot::Place(square, t, 1));
        painter.drawLine(ScatterPlot::Place(square, -1, t), ScatterPlot::Place(square, 1, t));
    }
    // The axes through 0, with a tick at each label.
    const qreal tick = std::max<qreal>(3, square.width() / 80);
    painter.setPen(QPen(kAxisColour, 1));
    painter.drawLine(ScatterPlot::Place(square, -1, 0), ScatterPlot::Place(square, 1, 0));
    painter.drawLine(ScatterPlot::Place(square, 0, -1), ScatterPlot::Place(square, 0, 1));
    for (double t : kTicks) {
        const QPointF onX = ScatterPlot::Place(square, t, 0);
        const QPointF onY = ScatterPlot::Place(square, 0, t);
        painter.drawLine(onX - QPointF(0, tick), onX + QPointF(0, tick));
        painter.drawLine(onY - QPointF(tick, 0), onY + QPointF(tick, 0));
    }
    // Tick labels along the bottom and the left edge, clear of the points.
    for (double t : kTicks) {
        const QString text = TickText(t);
        const qreal w = metrics.horizontalAdvance(text);
        const QPointF x = ScatterPlot::Place(square, t, -1);
        painter.drawText(QRectF(x.x() - w / 2 - 2, square.bottom() + 4, w + 4, line),
                         Qt::AlignCenter, text);
        const QPointF y = ScatterPlot::Place(square, -1, t);
        painter.drawText(QRectF(square.left() - 6 - w - 4, y.y() - line / 2, w + 4, line),
                         Qt::AlignRight | Qt::AlignVCenter, text);
    }
    // The axis titles: across below the tick labels, up turned along the left edge.
    painter.drawText(QRectF(square.left(), square.bottom() + 4 + line + 2, square.width(), line),
                     Qt::AlignCenter, across);
    painter.save();
    const qreal tickWidth = metrics.horizontalAdvance(QStringLiteral("-.5"));
    painter.translate(square.left() - 6 - tickWidth - 4 - line, square.bottom());
    painter.rotate(-90);
    painter.drawText(QRectF(0, 0, square.height(), line), Qt::AlignCenter, up);
    painter.restore();
}

void DrawSymbol(QPainter &painter, ScatterPlot::Symbol symbol, const QRectF &box, qreal radius) {
    const QPointF centre = box.center();
    switch (symbol) {
    case ScatterPlot::Symbol::Line:
        painter.setPen(QPen(kDiagonal, 1.5, Qt::DashLine));
        painter.drawLine(QPointF(box.left(), centre.y()), QPointF(box.right(), centre.y()));
        break;
    case ScatterPlot::Symbol::Mark:
        painter.setPen(QPen(kMarked, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(centre, 2 * radius, 2 * radius);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kMarked);
        painter.drawEllipse(centre, radius, radius);
        break;
    case ScatterPlot::Symbol::None:
        break;
    }
}

// Screen readers announce the control as a chart; its description says what it shows.
QAccessibleInterface *AccessibleChart(const QString &, QObject *object) {
    if (auto *plot = dynamic_cast<ScatterPlot *>(object))
        return new QAccessibleWidget(plot, QAccessible::Chart);
    return nullptr;
}

} // namespace

ScatterPlot::ScatterPlot(QWidget *parent) : QWidget(parent) {
    static const bool installed = [] {
        QAccessible::installFactory(AccessibleChart);
        return true;
    }();
    (void)installed;
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ScatterPlot::SetAxisTitles(const QString &across, const QString &up) {
    mAcross = across;
    mUp = up;
    update();
}

void ScatterPlot::SetPoints(std::vector<Point> points, std::vector<LegendLine> legend) {
    mPoints = std::move(points);
    mLegend = std::move(legend);
    mNote.clear();
    update();
}

void ScatterPlot::SetNote(const QString &note) {
    mPoints.clear();
    mLegend.clear();
    mNote = note;
    update();
}

QRectF ScatterPlot::SquareIn(const QRectF &area, const QFont &font) const {
    const Margins m = MarginsFor(font, mLegend.size());
    const qreal room = area.width() - m.left - m.right;
    const qreal side =
        std::max<qreal>(0, std::min(room, area.height() - m.top - m.bottom - m.legend));
    return {area.left() + m.left + (room - side) / 2, area.top() + m.top, side, side};
}

QPointF ScatterPlot::Place(const QRectF &square, double x, double y) {
    return {square.left() + (x + 1) / 2 * square.width(),
            square.top() + (1 - y) / 2 * square.height()};
}

QPointF ScatterPlot::ToWidget(double x, double y) const {
    return Place(SquareIn(rect(), font()), x, y);
}

void ScatterPlot::Paint(QPainter &painter, const QRectF &area, const QFont &font) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(area, Qt::white);
    if (!mNote.isEmpty()) {
        painter.setFont(font);
        painter.setPen(kNoteColour);
        const qreal inset = QFontMetricsF(font).height();
        painter.drawText(area.adjusted(inset, inset, -inset, -inset),
                         Qt::AlignCenter | Qt::TextWordWrap, mNote);
        painter.restore();
        return;
    }
    const QRectF square = SquareIn(area, font);
    if (square.width() < 1) {
        painter.restore();
        return;
    }
    DrawAxes(painter, square, font, mAcross, mUp);

    // The line along which the points of two identical columns would lie.
    painter.setPen(QPen(kDiagonal, 1.5, Qt::DashLine));
    painter.drawLine(Place(square, -1, -1), Place(square, 1, 1));

    // The points, the marked ones last so that they stay on top; then their labels.
    const qreal radius = DotRadius(square.width());
    QFont bold = font;
    bold.setBold(true);
    std::vector<QPointF> at;
    std::vector<QSizeF> sizes;
    at.reserve(mPoints.size());
    sizes.reserve(mPoints.size());
    for (const Point &p : mPoints) {
        at.push_back(Place(square, p.X, p.Y));
        const QFontMetricsF metrics(p.Marked ? bold : font);
        sizes.emplace_back(metrics.horizontalAdvance(p.Label) + 2, metrics.height());
    }
    for (bool marked : {false, true})
        for (std::size_t i = 0; i < mPoints.size(); ++i) {
            if (mPoints[i].Marked != marked)
                continue;
            if (marked) {
                painter.setPen(QPen(kMarked, 1.5));
                painter.setBrush(Qt::NoBrush);
                painter.drawEllipse(at[i], 2.2 * radius, 2.2 * radius);
            }
            painter.setPen(Qt::NoPen);
            painter.setBrush(marked ? kMarked : kDot);
            painter.drawEllipse(at[i], radius, radius);
        }
    const std::vector<QRectF> labels = PlaceLabels(at, sizes, 2.2 * radius, area);
    for (std::size_t i = 0; i < mPoints.size(); ++i) {
        painter.setFont(mPoints[i].Marked ? bold : font);
        painter.setPen(mPoints[i].Marked ? kMarked : kDot);
        painter.drawText(labels[i], Qt::AlignCenter, mPoints[i].Label);
    }

    // The legend, one line per entry, under the axis title.
    const QFontMetricsF metrics(font);
    const qreal line = metrics.height();
    const Margins m = MarginsFor(font, mLegend.size());
    qreal y = square.bottom() + m.bottom;
    const qreal left = square.left() - m.left + line;
    for (const LegendLine &entry : mLegend) {
        DrawSymbol(painter, entry.Sign, QRectF(left, y, 2 * line, line), radius);
        painter.setFont(font);
        painter.setPen(kAxisColour);
        painter.drawText(
            QRectF(left + 2.5 * line, y, area.right() - left - 2.5 * line, line),
            Qt::AlignLeft | Qt::AlignVCenter,
            metrics.elidedText(entry.Text, Qt::ElideRight, area.right() - left - 2.5 * line));
        y += line;
    }
    painter.restore();
}

void ScatterPlot::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    Paint(painter, rect(), font());
}

} // namespace tk
