#pragma once
// The standard streams, and the program's words sent to them.

#include <string_view>

#include "files.h"

namespace corvina::os {

enum class Stream { Input, Output, Error };

Handle standardHandle(Stream stream);

// True when the stream is a console (a terminal) rather than a pipe or a
// file.
bool isConsole(Stream stream);

// Writes all of `utf8` to the stream: to a console as text (UTF-16 on
// Windows, so any character shows), to a pipe or a file as the bytes
// themselves. False (errno set) when the writing failed; EPIPE when the
// reader went away.
bool writeAll(Stream stream, std::string_view utf8);
// The same to any handle, as bytes.
bool writeAll(Handle handle, std::string_view bytes);

// Waits at most `milliseconds` for something to read on a pipe or a
// terminal: 1 when there is (or the end came), 0 when the time ran out, -1
// (errno set) on failure. Where the system cannot tell, 1 at once.
int waitForInput(Handle handle, int milliseconds);

// Sets the standard streams up for the program: binary mode (no LF turned
// into CR LF, no Ctrl+Z taken as an end).
void prepareStreams();

}  // namespace corvina::os
