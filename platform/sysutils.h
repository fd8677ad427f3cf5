#pragma once

#include <QChar>

#include <string>

// The full file name of the running executable.
std::string ExeName();
// The directory part of a file name, up to and including its last separator.
std::string ExtractFilePath(const std::string &fileName);
// The file of that name in a folder. An empty folder, as when the program's own folder cannot be
// known, throws EFOpenError: a bare name would look in the current folder instead.
std::string FileInFolder(const std::string &folder, const std::string &name);
// The first character of the current locale's decimal separator, read at each call; "." when
// there is no such character.
QChar DecimalSeparator();
