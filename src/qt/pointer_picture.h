#pragma once
// The window's pointer picture, from a cursor (.cur) or icon (.ico) file.

#include <QCursor>
#include <QString>

// Throws std::runtime_error ("PATH: reason") when the file holds no picture.
QCursor loadPointerPicture(const QString& path);
