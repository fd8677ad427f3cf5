# Writes the table of the probes this build made, builtprobes.h, once the probes are built: a
# probe whose executable is missing did not build, and is absent from the table as a probe whose
# packages are missing is, rather than offered and then not found. The header is rewritten only
# when it changes, so that lenteur-bench is not rebuilt after every build.
#
# Usage: cmake -DTABLE=<probes.cmake> -DOUTPUT=<builtprobes.h> -P builtprobes.cmake
# TABLE sets lenteur_probe_keys, and for each key lenteur_probe_<key>_executable, the file the
# build makes, and lenteur_probe_<key>_entry, its line of the table.
cmake_minimum_required(VERSION 3.25)
include(${TABLE})
set(entries "")
foreach(key IN LISTS lenteur_probe_keys)
    if(EXISTS "${lenteur_probe_${key}_executable}")
        string(APPEND entries "${lenteur_probe_${key}_entry} \\\n")
    endif()
endforeach()
file(WRITE ${OUTPUT}.new "\
// Made by the build from the probes' declarations, their folders' widget.conf, and the probes it
// made: change those, not this.
#define LENTEUR_BUILT_PROBES \\
${entries}
")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
