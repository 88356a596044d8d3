/*
 * Paints the application icon in code on a 64-by-64 design grid, and gathers it at six pixel sizes
 * into one QIcon, so each size is drawn afresh rather than scaled from one bitmap.
 */
#include "qt/app_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

QPixmap drawIcon(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Every coordinate below is on the 64-unit grid; at size 16 the factor is 0.25, so the page's
    // left edge at 10 lands at 2.5 pixels.
    p.scale(size / 64.0, size / 64.0);
    // The page.
    p.setPen(QPen(QColor(40, 60, 90), 2));
    p.setBrush(QColor(250, 250, 245));
    p.drawRoundedRect(QRectF(10, 4, 40, 56), 4, 4);
    // Lines of text.
    p.setPen(QPen(QColor(170, 175, 185), 3, Qt::SolidLine, Qt::RoundCap));
    for (int y : {14, 22, 42, 50})
        p.drawLine(17, y, 43, y);
    // The extracted piece, between its markers, lifted out to the right.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 120, 200));
    p.drawRoundedRect(QRectF(20, 26, 40, 12), 3, 3);
    p.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(27, 28.5), QPointF(24, 32), QPointF(27, 35.5)}));
    p.drawPolyline(QPolygonF({QPointF(53, 28.5), QPointF(56, 32), QPointF(53, 35.5)}));
    p.drawLine(QPointF(31, 32), QPointF(49, 32));
    return pixmap;
}

}  // namespace

QIcon applicationIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128})
        icon.addPixmap(drawIcon(size));
    return icon;
}
