/*
 * Formats counts and percentages for the window. groupedNumber puts a comma before each group of
 * three digits, counted from the right. countOf adds the noun, and percentOf divides in whole
 * numbers.
 */
#include "lists/count_text.h"

QString groupedNumber(long long n) {
    const QString digits = QString::number(n < 0 ? -n : n);
    QString out;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A comma goes where a multiple of three digits remains: for 20000, at index 2 three
        // digits remain, giving "20,000". The sign is added last, so it never takes a comma.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += QLatin1Char(',');
        out += digits.at(i);
    }
    return n < 0 ? QLatin1Char('-') + out : out;
}

QString countOf(long long n, const char* one, const char* many) {
    return groupedNumber(n) + QLatin1Char(' ') + QString::fromLatin1(n == 1 ? one : many);
}

QString percentOf(long long done, long long all) {
    // Integer division rounds down: 2 of 5 gives 200 / 5 = 40. A whole of 0 or less counts as
    // 100%.
    return QString::number(all > 0 ? done * 100 / all : 100) + QLatin1Char('%');
}
