#pragma once
// The two lists of the logic as rows of text, as the tests compare them.

#include <string>
#include <vector>

#include "app/form1.h"

// Every entry of the file list, also those the views were not told of yet.
inline std::vector<std::string> fileRows(corvina::app::Form1& logic) {
    std::vector<std::string> out;
    for (int i = 0; i < logic.fileList().count(); ++i)
        out.push_back(logic.fileList().text(i));
    return out;
}

// The results the views show, as shown.
inline std::vector<std::string> resultRows(corvina::app::Form1& logic) {
    std::vector<std::string> out;
    for (int i = 0; i < logic.results().rowCount(); ++i)
        out.push_back(logic.results().shownText(i));
    return out;
}
