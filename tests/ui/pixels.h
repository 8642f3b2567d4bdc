// What Kavo's window tests read from pictures of the windows: where a control lies in a grabbed
// image, and which of its pixels hold ink, a focus ring or a shown selection.
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QWidget>

#include <cmath>

namespace kavotest {

// The device pixels that a rectangle of widget's coordinates covers in an image of origin taken
// at the given device pixel ratio: every pixel the rectangle touches.
inline QRect DeviceRect(const QWidget &widget, const QRect &rect, const QWidget &origin,
                        qreal ratio) {
    const QPoint at = widget.mapTo(&origin, rect.topLeft());
    const int left = static_cast<int>(std::floor(at.x() * ratio));
    const int top = static_cast<int>(std::floor(at.y() * ratio));
    const int right = static_cast<int>(std::ceil((at.x() + rect.width()) * ratio));
    const int bottom = static_cast<int>(std::ceil((at.y() + rect.height()) * ratio));
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

// Counts the pixels of rect (clipped to the image) for which is(colour) holds.
template <class Test> int CountPixels(const QImage &image, const QRect &rect, Test is) {
    int count = 0;
    const QRect inside = rect & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += is(QColor(image.pixel(x, y))) ? 1 : 0;
    return count;
}

// Ink: text and carets, far darker than the white of a field and the grey of its border.
inline int InkPixels(const QImage &image, const QRect &rect) {
    return CountPixels(image, rect, [](const QColor &c) { return qGray(c.rgb()) < 128; });
}

// The blue of the highlight colour, whole or blended with white at an antialiased edge: what a
// focus ring and a shown selection are drawn in.
inline bool Bluish(const QColor &c) {
    return c.blue() - c.red() >= 60 && c.blue() > c.green();
}

inline int BluishPixels(const QImage &image, const QRect &rect) {
    return CountPixels(image, rect, Bluish);
}

// A border pixel: clearly darker than white, as the light grey of a field's border is.
inline bool Bordered(const QColor &c) {
    return qGray(c.rgb()) < 235;
}

} // namespace kavotest
