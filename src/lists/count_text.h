#pragma once
// Counts as the window shows them: digits in groups of three ("20,000"),
// and the noun in the singular for one ("1 file", "312 files").

#include <QString>

QString groupedNumber(long long n);
QString countOf(long long n, const char* one, const char* many);
// How much of `all` is done, in whole percent ("40%").
QString percentOf(long long done, long long all);
