#pragma once

#include <QString>

#include <string>

// The French text of a failed file opening: the file's name and the system's reason.
QString fileOpenErrorText(const std::string &fileName, int error);

// The system's reason for an errno value, in French.
QString systemErrorText(int error);
