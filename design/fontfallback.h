#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// How wide a family draws the Latin letters at the window's size: a letter's mean advance, in
// pixels.
using LetterWidth = std::function<qreal(const QString &family)>;

// The family the window's text is drawn in, of those installed. The designed family where it is
// there; else a family drawn to Arial's widths, in which every text of the window fits the
// control it was designed for (Liberation Sans first, Debian's, so that machines set up alike
// draw alike); else the sans serif family whose letters come nearest to those widths. Empty when
// no sans serif family is installed, for the system's own to stand in.
QString chooseWindowFontFamily(const QStringList &installed, const LetterWidth &letterWidth);

// The same choice among the families this process can draw: public, proportional and with
// Latin letters. Made once; it needs the GUI application.
QString windowFontFamily();
