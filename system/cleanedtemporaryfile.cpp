#include "cleanedtemporaryfile.h"

#include "signalcleanup.h"

CleanedTemporaryFile::~CleanedTemporaryFile()
{
    if (m_registered.isEmpty())
        return;
    // Removed before it is forgotten, so that no signal in between finds it left.
    if (autoRemove())
        remove();
    SignalCleanup::removePath(m_registered);
}

bool CleanedTemporaryFile::open(OpenMode flags)
{
    if (!QTemporaryFile::open(flags))
        return false;
    if (m_registered.isEmpty() && SignalCleanup::addPath(fileName()))
        m_registered = fileName();
    return true;
}
