/*
 * Flips the screen cursor, so a nested pair would show the default meanwhile.
 */
#include "hourglass.h"

#include "tscreen.h"

void ToggleHourglass()
{
    TScreen &screen = Screen();
    screen.SetCursor(screen.Cursor() == crHourGlass ? crDefault : crHourGlass);
}
