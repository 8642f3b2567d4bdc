// Draws Kavo's pictures: the title banner, the question-mark help icon, the program's picture
// (two loading vectors and the angle between them) and the application icons. Built and run by
// draw-images.sh, which writes the PNG files into resources/; the files are kept in the
// repository, so this program only needs to run again when a drawing changes.

#include <QColor>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QString>
#include <QtMath>

#include <cstdio>
#include <functional>

namespace {

// The palette of the banner and the pictures: a dark red and a navy that read well on the white
// backgrounds of the main window and the About window.
const QColor kDarkRed(0x8c, 0x15, 0x22);
const QColor kNavy(0x1c, 0x2f, 0x5c);
const QColor kBlue(0x2a, 0x5d, 0xb0);
const QColor kArcFill(0xf3, 0xd9, 0x8b);
const QColor kArcLine(0xb0, 0x7d, 0x12);

// Font files of Debian's fonts-liberation2 and fonts-dejavu-core packages. They are loaded
// explicitly so that the pictures do not depend on how fontconfig resolves a family name.
const char *const kFontFiles[] = {
    "/usr/share/fonts/truetype/liberation2/LiberationSerif-Bold.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
};

void loadFonts() {
    for (const char *file : kFontFiles) {
        if (QFontDatabase::addApplicationFont(QString::fromUtf8(file)) < 0)
            std::fprintf(stderr, "draw_images: warning: cannot load font %s\n", file);
    }
}

// A font of the given family and pixel size; warns when the family is not available, since a
// substitute would change the look of the pictures.
QFont makeFont(const QString &family, int pixelSize, bool bold) {
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    if (QFontInfo(font).family() != family)
        std::fprintf(stderr, "draw_images: warning: font %s replaced by %s\n", qPrintable(family),
                     qPrintable(QFontInfo(font).family()));
    return font;
}

// Renders a drawing made in logical coordinates onto an image `scale` times as large in each
// direction and saves it as PNG. The image starts transparent; a drawing that wants a background
// paints it.
bool render(const QString &path, QSize logical, qreal scale,
            const std::function<void(QPainter &)> &draw) {
    QImage image((QSizeF(logical) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                               QPainter::SmoothPixmapTransform);
        painter.scale(scale, scale);
        draw(painter);
    }
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "draw_images: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s %dx%d\n", qPrintable(path), image.width(), image.height());
    return true;
}

// The title banner, 312 x 90: the long title in a bold serif, a thin rule with a small diamond,
// and the subtitle, centred on white.
void drawTitle(QPainter &p) {
    const QRectF area(0, 0, 312, 90);
    p.fillRect(area, Qt::white);

    p.setPen(kDarkRed);
    p.setFont(makeFont(QStringLiteral("Liberation Serif"), 44, true));
    p.drawText(QRectF(0, 2, 312, 52), Qt::AlignHCenter | Qt::AlignBottom,
               QStringLiteral("Trellic"));

    // The rule leaves a gap around the diamond so that the three pieces read as one ornament.
    const qreal ruleY = 60.5;
    p.setPen(QPen(kNavy, 1.0));
    p.drawLine(QPointF(56, ruleY), QPointF(150, ruleY));
    p.drawLine(QPointF(162, ruleY), QPointF(256, ruleY));
    QPainterPath diamond;
    diamond.moveTo(156, ruleY - 3.5);
    diamond.lineTo(159.5, ruleY);
    diamond.lineTo(156, ruleY + 3.5);
    diamond.lineTo(152.5, ruleY);
    diamond.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(kDarkRed);
    p.drawPath(diamond);

    p.setPen(kNavy);
    p.setFont(makeFont(QStringLiteral("DejaVu Sans"), 13, false));
    p.drawText(QRectF(0, 66, 312, 20), Qt::AlignHCenter | Qt::AlignVCenter,
               QStringLiteral("Congruence coefficient of two factors"));
}

// The help icon, 64 x 41: a round blue badge with a white question mark, centred, with a soft
// shadow; transparent around the badge.
void drawQuest(QPainter &p) {
    const QPointF centre(32, 20);
    const qreal radius = 17;

    QRadialGradient shadow(centre + QPointF(0, 1.5), radius + 2.5);
    shadow.setColorAt(0.80, QColor(0, 0, 0, 60));
    shadow.setColorAt(1.00, QColor(0, 0, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shadow);
    p.drawEllipse(centre + QPointF(0, 1.5), radius + 2.5, radius + 2.5);

    QLinearGradient fill(centre.x(), centre.y() - radius, centre.x(), centre.y() + radius);
    fill.setColorAt(0.0, kBlue.lighter(130));
    fill.setColorAt(1.0, kNavy);
    p.setBrush(fill);
    p.setPen(QPen(kNavy.darker(120), 1.0));
    p.drawEllipse(centre, radius, radius);

    // The question mark is drawn as a path so that it can be centred on its ink, not on the
    // font's line box, which would leave it visibly low.
    QPainterPath mark;
    mark.addText(0, 0, makeFont(QStringLiteral("DejaVu Sans"), 26, true), QStringLiteral("?"));
    const QRectF ink = mark.boundingRect();
    mark.translate(centre - ink.center());
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(mark);
}

// A filled arrowhead whose tip lies at the end of the shaft from `from` to `tip`.
void drawArrow(QPainter &p, QPointF from, QPointF tip, const QColor &colour, qreal width,
               qreal headLength, qreal headWidth) {
    const QLineF shaft(from, tip);
    const qreal angle = qDegreesToRadians(shaft.angle());
    const QPointF dir(qCos(angle), -qSin(angle));
    const QPointF normal(-dir.y(), dir.x());
    const QPointF base = tip - dir * headLength;

    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, base + dir * (headLength * 0.3));

    QPainterPath head;
    head.moveTo(tip);
    head.lineTo(base + normal * (headWidth / 2));
    head.lineTo(base + dir * (headLength * 0.25));
    head.lineTo(base - normal * (headWidth / 2));
    head.closeSubpath();
    p.setPen(QPen(colour, width * 0.35, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(colour);
    p.drawPath(head);
}

// The program's picture, drawn on a 64 x 64 square: two loading vectors from one origin and the
// arc of the angle between them, whose cosine the program computes, on a light rounded tile.
// `side` is the pixel size the square will have; small icons get thicker lines so that the
// arrows survive the reduction.
void drawAngle(QPainter &p, qreal side) {
    const qreal boost = side <= 16 ? 1.7 : side <= 24 ? 1.4 : side <= 32 ? 1.15 : 1.0;

    // The tile's border is at least one device pixel wide and lies on whole pixels, so that it
    // stays a crisp line at every icon size.
    const qreal pixel = 64.0 / side;
    const qreal border = qMax(1.0, pixel);
    const qreal inset = qMax(1.5, border / 2);
    QPainterPath tile;
    tile.addRoundedRect(QRectF(inset, inset, 64 - 2 * inset, 64 - 2 * inset), 11, 11);
    QLinearGradient tileFill(0, 0, 0, 64);
    tileFill.setColorAt(0.0, QColor(0xfd, 0xfd, 0xfe));
    tileFill.setColorAt(1.0, QColor(0xe6, 0xeb, 0xf3));
    p.setPen(QPen(QColor(0xa9, 0xb4, 0xc6), border));
    p.setBrush(tileFill);
    p.drawPath(tile);

    // On the smallest icons the figure fills more of the tile; its margins would otherwise
    // take pixels that the arrows need.
    if (side <= 24) {
        p.translate(32, 32);
        p.scale(1.12, 1.12);
        p.translate(-32, -32);
    }

    const QPointF origin(12, 53);
    const qreal angleA = 16; // degrees above the horizontal
    const qreal angleB = 66;
    const qreal lengthA = 44;
    const qreal lengthB = 44;
    auto pointAt = [&](qreal degrees, qreal length) {
        const qreal r = qDegreesToRadians(degrees);
        return origin + QPointF(qCos(r), -qSin(r)) * length;
    };

    // The arc of the angle, as a lightly filled wedge with its edge drawn.
    const qreal arcRadius = 23;
    const QRectF arcBox(origin.x() - arcRadius, origin.y() - arcRadius, 2 * arcRadius,
                        2 * arcRadius);
    QPainterPath wedge(origin);
    wedge.arcTo(arcBox, angleA, angleB - angleA);
    wedge.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(kArcFill);
    p.drawPath(wedge);
    QPainterPath arc;
    arc.arcMoveTo(arcBox, angleA);
    arc.arcTo(arcBox, angleA, angleB - angleA);
    p.setPen(QPen(kArcLine, 2.2 * boost, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(arc);

    drawArrow(p, origin, pointAt(angleA, lengthA), kNavy, 3.6 * boost, 11 * qMin(boost, 1.2),
              10 * qMin(boost, 1.3));
    drawArrow(p, origin, pointAt(angleB, lengthB), kDarkRed, 3.6 * boost, 11 * qMin(boost, 1.2),
              10 * qMin(boost, 1.3));

    p.setPen(Qt::NoPen);
    p.setBrush(kNavy.darker(130));
    p.drawEllipse(origin, 2.4 * boost, 2.4 * boost);
}

} // namespace

int main(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_images RESOURCES_DIR\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.mkpath(QStringLiteral("icons"))) {
        std::fprintf(stderr, "draw_images: cannot create %s/icons\n", argv[1]);
        return 1;
    }
    loadFonts();

    bool ok = true;
    for (int scale : {1, 2}) {
        const QString suffix = scale == 1 ? QString() : QStringLiteral("@%1x").arg(scale);
        ok &= render(out.filePath(QStringLiteral("MyTitle%1.png").arg(suffix)), QSize(312, 90),
                     scale, drawTitle);
        ok &= render(out.filePath(QStringLiteral("Quest%1.png").arg(suffix)), QSize(64, 41), scale,
                     drawQuest);
        // The About window's canvas is 65 x 66; the square drawing sits centred in it.
        ok &= render(out.filePath(QStringLiteral("64%1.png").arg(suffix)), QSize(65, 66), scale,
                     [scale](QPainter &p) {
                         p.translate(0.5, 1.0);
                         drawAngle(p, 64.0 * scale);
                     });
    }
    // The desktop icons: the same drawing on a square canvas of each icon-theme size.
    for (int side : {16, 24, 32, 48, 64, 128, 256}) {
        ok &= render(out.filePath(QStringLiteral("icons/kavo-%1.png").arg(side)), QSize(64, 64),
                     side / 64.0, [side](QPainter &p) { drawAngle(p, side); });
    }
    return ok ? 0 : 1;
}
