#pragma once

#include <QIcon>

// The application icon, drawn rather than shipped: a page with a bracket
// pair lifting a line out of it.
QIcon applicationIcon();
