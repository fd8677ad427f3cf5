#pragma once

#include <string>
#include <vector>

// A way of refilling a view: the program's two ways, which its window times, and the baselines
// the benchmark holds them against, written directly against the same widget's own API. The
// benchmark and every probe read and write them by these keys, in files and on the probes'
// command lines; their French names, for people, are the benchmark's.
enum class Way {
    Standard, // the program's line-by-line way, through the control's requests
    HomeMade, // the program's one stream load: AssignMaison
    DirectLoad, // the widget's own one-call load of the whole text
    DirectSevenSteps, // the standard way's seven steps per line, against the widget with no layer
    DirectAppend, // each line appended the fastest way the widget offers
};

// What a way is, as both sides of a probe's pipe need it.
struct WayTraits
{
    Way way;
    const char *key; // short, for files and machines
    // Inserts line by line, and so grows slow on large texts and stops at a refill's deadline;
    // otherwise loads in bulk, in one call no deadline cuts.
    bool lineByLine;
    // One of the program's own, which go through its Qt layer; the others are the widget's own
    // calls, which a probe can make outside Qt.
    bool program;
    // Replaces a selection with each line, which a widget without one cannot do.
    bool atSelection;
};

// Every way, in the order reports give them.
const std::vector<WayTraits> &wayTable();
const WayTraits &wayTraits(Way way);
// The way of a key; null when no way has it.
const WayTraits *wayOfKey(const std::string &key);
