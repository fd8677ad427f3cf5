#!/bin/sh
# Runs one step of a probe's build, its compiler's or its linker's, so that a probe that does not
# build leaves only itself out: the step that fails says so and succeeds, and the probe's
# executable is not made, which lenteur-bench's table of the probes built then leaves out. A probe
# meets compilers and toolkits that its developers never tried; the benchmark must not depend on
# them. CMake gives this script as the compiler and linker launcher of the probes' targets.
#
# Usage: buildstep.sh compile|link NAME COMMAND...
#   compile  a failed compile leaves a stand-in for its object, which the link recognises; it
#            lists the headers the source includes, so that mending one of them compiles it again
#   link     a stand-in among its objects or libraries, or a failed link, leaves the executable
#            unmade, with one line naming the probe
set -u
step=$1
name=$2
shift 2
stand_in="lenteur: this object stands for a source that did not compile:"

# The value after the option given, in the command line.
option_value() {
    wanted=$1
    shift
    previous=
    for argument; do
        [ "$previous" = "$wanted" ] && { printf '%s\n' "$argument"; return; }
        previous=$argument
    done
}

# Only a compiler's or a linker's own failure leaves a probe out: 1, or 4 for a compiler's internal
# error. A step stopped by a signal, interrupted or out of memory, fails the build as it would
# without this script, since its stand-in would stay until its source changed.
run() {
    status=0
    "$@" || status=$?
    case $status in
    0) exit 0 ;;
    1 | 4) ;;
    *) exit "$status" ;;
    esac
}

case $step in
compile)
    run "$@"
    object=$(option_value -o "$@")
    source=$(option_value -c "$@")
    depfile=$(option_value -MF "$@")
    if [ -n "$depfile" ]; then
        # The same command, preprocessing only, writes the dependencies the failed one would have.
        first=1
        for argument; do
            if [ $first = 1 ]; then set --; first=0; fi
            case $argument in
            -c) set -- "$@" -E ;;
            "$object") set -- "$@" /dev/null ;;
            *) set -- "$@" "$argument" ;;
            esac
        done
        "$@" >/dev/null 2>&1 || printf '%s: %s\n' "$object" "$source" >"$depfile"
    fi
    printf '%s %s\n' "$stand_in" "$source" >"$object"
    exit 0
    ;;
link)
    output=$(option_value -o "$@")
    rm -f "$output"
    failed=
    for argument; do
        case $argument in
        /*) ;;  # the system's libraries, never a stand-in
        *.o | *.a)
            [ -f "$argument" ] || continue
            # An archive holds its members as they are: a stand-in's line reads in it too. A
            # library may come twice in a link, its sources once in the line.
            for source in $(grep -ao "$stand_in [^[:space:]]*" "$argument" | sed "s|^$stand_in ||"); do
                case ", $failed, " in
                *", $(basename "$source"), "*) ;;
                *) failed="$failed${failed:+, }$(basename "$source")" ;;
                esac
            done
            ;;
        esac
    done
    if [ -n "$failed" ]; then
        verb="ne compile pas"
        case $failed in *,*) verb="ne compilent pas" ;; esac
        echo "$failed $verb : la sonde $name est laissée de côté"
        exit 0
    fi
    run "$@"
    rm -f "$output"
    echo "$(basename "$output") ne se lie pas : la sonde $name est laissée de côté"
    exit 0
    ;;
esac
echo "buildstep.sh: étape inconnue « $step » (compile ou link)" >&2
exit 2
