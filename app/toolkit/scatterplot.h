// A scatter plot control: labelled points on a square from -1 to 1 on both axes, with the axes
// through 0, the line y = x, marked points and a legend below. It draws itself with QPainter,
// and draws the same picture into any other area (a printed page) on request.
#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <vector>

class QPainter;

namespace tk {

class ScatterPlot : public QWidget {
public:
    struct Point {
        double X = 0, Y = 0; // each from -1 to 1
        QString Label;
        bool Marked = false; // ringed and labelled in bold, in the mark's colour
    };
    enum class Symbol { None, Line, Mark }; // what a legend line shows before its text
    struct LegendLine {
        Symbol Sign = Symbol::None;
        QString Text;
    };

    // The colours of a point, of a marked point and its ring, and of the line y = x.
    static constexpr QRgb kPointColour = 0x1c2f5c;
    static constexpr QRgb kMarkColour = 0x8c1522;
    static constexpr QRgb kLineColour = 0x5a7db8;

    explicit ScatterPlot(QWidget *parent);

    // The titles of the horizontal and the vertical axis.
    void SetAxisTitles(const QString &across, const QString &up);
    // Plots these points with this legend below them.
    void SetPoints(std::vector<Point> points, std::vector<LegendLine> legend);
    // Shows a note in place of the plot: no points, no axes, no legend.
    void SetNote(const QString &note);

    const std::vector<Point> &Points() const { return mPoints; }
    const std::vector<LegendLine> &Legend() const { return mLegend; }
    const QString &Note() const { return mNote; }

    // The square that spans -1 to 1 on both axes when the plot is drawn into area with font.
    QRectF SquareIn(const QRectF &area, const QFont &font) const;
    // Where (x, y) lies on that square.
    static QPointF Place(const QRectF &square, double x, double y);
    // Where (x, y) lies on the control as it is drawn now.
    QPointF ToWidget(double x, double y) const;

    // Draws the plot into area, its text in font, on a white ground.
    void Paint(QPainter &painter, const QRectF &area, const QFont &font) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString mAcross, mUp;
    std::vector<Point> mPoints;
    std::vector<LegendLine> mLegend;
    QString mNote;
};

} // namespace tk
