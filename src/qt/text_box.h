#pragma once
// The start and end text boxes.

#include <QPlainTextEdit>

// Wrapping at word boundaries costs time that grows with the square of the
// longest run without a blank: a megabyte of "x" would keep the window from
// opening for minutes. Long texts wrap anywhere instead, which stays linear.
inline void fitWrapping(QPlainTextEdit* box, qsizetype length) {
    constexpr qsizetype kLongText = 16 * 1024;
    const auto mode =
        length > kLongText ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere;
    if (box->wordWrapMode() != mode)
        box->setWordWrapMode(mode);
}

class QAbstractButton;

// Enter in the box presses `button`, as Enter in a search box starts the
// search; Shift+Enter puts a line break in, so markers that span lines can
// still be typed (pasted ones keep theirs anyway). Tab moves on as before.
void pressOnEnter(QPlainTextEdit* box, QAbstractButton* button);
