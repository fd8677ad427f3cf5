#pragma once

#include <QString>

#include <string>

// The page the probe measures: one <textarea> filling the view, wrapping, in the family and at
// the size given, and the script that refills it and times each refill inside the page. The script
// answers as window.lenteur, and reports through the web channel object named reports.
QString textAreaPage(const std::string &fontFamily, int fontPixels);
