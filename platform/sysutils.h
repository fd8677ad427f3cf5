#pragma once

#include <QChar>

#include <string>

// The full file name of the running executable.
std::string ExeName();
// The directory part of a file name, up to and including its last separator.
std::string ExtractFilePath(const std::string &fileName);
// Whether a window system is named in the environment: DISPLAY or WAYLAND_DISPLAY.
bool DisplayReachable();
// The first character of the current locale's decimal separator, read at each call; "." when
// there is no such character.
QChar DecimalSeparator();
