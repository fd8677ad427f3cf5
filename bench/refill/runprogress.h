#pragma once

#include <QString>

// Where a measurement tells how far it is: the measurement plans and counts its refills, and
// knows nothing of who shows them (cli/progress.h draws a bar on a terminal).
class RunProgress
{
public:
    virtual ~RunProgress() = default;

    // Plans that many more refills.
    virtual void plan(int refills) = 0;
    // One refill of the phase begins.
    virtual void advance(const QString &phase) = 0;
};
