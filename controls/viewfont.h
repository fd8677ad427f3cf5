#pragma once

#include <QFont>

// The monospace font a view is given in place of its window's font, at the same size.
QFont monospaceFont(const QFont &windowFont);
