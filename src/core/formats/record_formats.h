#pragma once
// Results as records other programs read without guessing: CSV fields
// (quoted where a comma, quote, CR or LF would split them) and JSON strings
// (or, for bytes that are no Unicode text, an object holding them in base64).

#include <string>
#include <string_view>

#include "text/text_encoding.h"

namespace corvina {

// One CSV field: as it is, or in double quotes with each quote doubled when
// it holds a comma, a quote, CR or LF.
void appendCsvField(std::string& out, std::string_view text);

// A JSON string for valid UTF-8, else {"bytes":"<base64>"}.
void appendJsonText(std::string& out, std::string_view bytes);
void appendBase64(std::string& out, std::string_view bytes);

// A result's bytes (as corvina-extract prints them for a file read in
// `encoding`) as UTF-8 text: a code page's bytes decoded (bytes it leaves
// undefined as the C1 controls of the same number, so nothing is lost);
// text from UTF-8 and UTF-16 files as it is. True when that gave all of it;
// false when `bytes` held something that is no character (then it stands
// as U+FFFD in `out`).
bool appendResultUtf8(std::string& out, std::string_view bytes, const FileEncoding& encoding);

}  // namespace corvina
