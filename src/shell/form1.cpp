/*
 * Constructs the window as a plain widget titled with the product name.
 */
#include "shell/form1.h"

Form1::Form1(QWidget* parent) : QWidget(parent) {
    setWindowTitle("Corvina");
}
