#include "qt/pointer_picture.h"

#include <QFile>
#include <QImageReader>
#include <QPixmap>
#include <QtEndian>
#include <stdexcept>

namespace {

// A cursor file keeps the hot spot of its first picture in bytes 10 to 13
// of its header (where an icon file keeps planes and bit count).
QPoint hotSpotOf(const QByteArray& header, QSize size) {
    const auto* bytes = reinterpret_cast<const uchar*>(header.constData());
    if (header.size() < 14 || qFromLittleEndian<quint16>(bytes + 2) != 2)
        return QPoint(-1, -1);  // an icon: the middle of the picture
    const QPoint spot(qFromLittleEndian<quint16>(bytes + 10),
                      qFromLittleEndian<quint16>(bytes + 12));
    return QRect(QPoint(0, 0), size).contains(spot) ? spot : QPoint(-1, -1);
}

}  // namespace

QCursor loadPointerPicture(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error((path + QStringLiteral(": ") + file.errorString()).toStdString());
    const QByteArray header = file.peek(14);
    // Cursor and icon files share one layout; the content decides, not the name.
    QImageReader reader(&file, QByteArrayLiteral("ico"));
    const QImage image = reader.read();
    if (image.isNull()) {
        throw std::runtime_error(
            (path + QStringLiteral(": ") + reader.errorString()).toStdString());
    }
    const QPoint spot = hotSpotOf(header, image.size());
    return QCursor(QPixmap::fromImage(image), spot.x(), spot.y());
}
