#pragma once

#include "clock.h"
#include "runprogress.h"

#include <QString>

// Tells on stderr how far the whole run is: one bar on a terminal, with the phase and an estimate
// of the time left. Nothing elsewhere, where a line per refill would flood a CI log, nor when
// quiet.
class Progress final : public RunProgress
{
public:
    explicit Progress(bool quiet = false);
    ~Progress() override;
    Progress(const Progress &) = delete;
    Progress &operator=(const Progress &) = delete;

    // Plans that many more refills.
    void plan(int refills) override;
    // One refill of the phase begins.
    void advance(const QString &phase) override;
    void finish();

    // "1 min 05 s", "12 s": a duration for people.
    static QString durationText(double seconds);

private:
    // The bar, then as much of the text as fits on the terminal's line.
    void draw(QString text, int total);

    bool m_shown; // on a terminal, unless quiet
    bool m_barShown = false;
    int m_total = 0;
    int m_done = 0;
    Instant m_start = Instant::now();
};
