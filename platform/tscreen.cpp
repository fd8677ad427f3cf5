#include "tscreen.h"

#include <QCursor>
#include <QGuiApplication>

void TScreen::SetCursor(TCursor cursor)
{
    if (cursor == m_cursor)
        return;
    if (m_cursor != crDefault)
        QGuiApplication::restoreOverrideCursor();
    if (cursor != crDefault)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    m_cursor = cursor;
}

TScreen &Screen()
{
    static TScreen screen;
    return screen;
}
