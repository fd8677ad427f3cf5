#pragma once

#include <QString>

// The text with every CR LF pair and every lone CR made one LF, as the controls store breaks.
QString singleBreaks(QString text);
