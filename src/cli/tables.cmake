# corvina-extract's options and the letters of its framed records (framing.h),
# written once. CMake makes from them the C++ tables (extract_tables.h.in)
# and corvina-cluster's Python module (extract_tables.py.in), so that the
# client passes corvina-extract's options on, and reads its records, as the
# tool itself defines them.

# One option a row: its letter ("-" for none), its long name, whether it
# takes a value ("value") or not ("flag"), and in C++ the name of an option
# with a value (OptionName), or the member of Options a flag switches on.
set(CORVINA_EXTRACT_OPTIONS
  "x|start|value|Start"
  "y|end|value|End"
  "X|include-start|flag|includeStart"
  "Y|include-end|flag|includeEnd"
  "d|keep-duplicates|flag|keepDuplicates"
  "H|with-filename|flag|withFileName"
  "0|null|flag|nullTerminated"
  "-|comma|flag|comma"
  "n|line-number|flag|lineNumber"
  "b|byte-offset|flag|byteOffset"
  "-|csv|flag|csv"
  "-|json|flag|json"
  "c|count|flag|count"
  "-|encoding|value|Encoding"
  "-|utf8|flag|utf8"
  "-|files-from|value|FilesFrom"
  "r|recursive|value|Recursive"
  "-|ext|value|Ext"
  "-|stats|flag|stats"
  "h|help|flag|help"
  "-|version|flag|version"
  "-|framed|value|Framed"
  "-|framed-files|value|FramedFiles")

# One kind of framed record a row: its letter, and its name in C++ and
# (in capitals) in Python.
set(CORVINA_FRAMED_RECORDS
  "G|Walk"
  "F|File"
  "E|Error"
  "W|WalkNotice"
  "h|Help"
  "v|Version"
  "R|Result"
  "P|Printed"
  "S|Searched"
  "M|Warning"
  "N|Sent")

# Writes `output` from the template `input`, with the tables above as
# @CORVINA_OPTION_NAMES@, @CORVINA_OPTION_ROWS@, @CORVINA_RECORD_ROWS@ (C++) and
# @CORVINA_SHORT_WITH_VALUE@, @CORVINA_LONG_WITH_VALUE@,
# @CORVINA_RECORD_NAMES@ (Python).
function(corvina_write_extract_tables input output)
  set(CORVINA_OPTION_ROWS "")
  set(CORVINA_OPTION_NAMES "")
  set(CORVINA_SHORT_WITH_VALUE "")
  set(CORVINA_LONG_WITH_VALUE "")
  foreach(row IN LISTS CORVINA_EXTRACT_OPTIONS)
    string(REPLACE "|" ";" fields "${row}")
    list(GET fields 0 letter)
    list(GET fields 1 long)
    list(GET fields 2 value)
    list(GET fields 3 name)
    set(takes false)
    set(target "OptionName::Switch, &Options::${name}")
    if(value STREQUAL "value")
      set(takes true)
      set(target "OptionName::${name}, nullptr")
      string(APPEND CORVINA_OPTION_NAMES "    ${name},\n")
      string(APPEND CORVINA_LONG_WITH_VALUE "    \"${long}\",\n")
      if(NOT letter STREQUAL "-")
        string(APPEND CORVINA_SHORT_WITH_VALUE "${letter}")
      endif()
    endif()
    if(letter STREQUAL "-")
      set(letter "\\0")
    endif()
    string(APPEND CORVINA_OPTION_ROWS "    {'${letter}', \"${long}\", ${takes}, ${target}},\n")
  endforeach()
  set(CORVINA_RECORD_ROWS "")
  set(CORVINA_RECORD_NAMES "")
  foreach(row IN LISTS CORVINA_FRAMED_RECORDS)
    string(REPLACE "|" ";" fields "${row}")
    list(GET fields 0 letter)
    list(GET fields 1 name)
    string(APPEND CORVINA_RECORD_ROWS "    ${name} = '${letter}',\n")
    string(REGEX REPLACE "([a-z])([A-Z])" "\\1_\\2" python "${name}")
    string(TOUPPER "${python}" python)
    string(APPEND CORVINA_RECORD_NAMES "${python} = ord(\"${letter}\")\n")
  endforeach()
  configure_file(${input} ${output} @ONLY)
endfunction()
