#include "tscreen.h"

#include <QCursor>
#include <QGuiApplication>

void TScreen::SetCursor(TCursor cursor)
{
    // The window system sees the change at once: Qt's X11 platform flushes a cursor change to the
    // server itself, so no event needs processing for the hourglass to show.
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
