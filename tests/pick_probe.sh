#!/usr/bin/env bash
# The probe an end-to-end test of the probes drives, of those the build has (the arguments): one
# is enough to check the way there and back, the first that tells its paints, GTK 3's, else
# FLTK's. Prints its key; exits 77 (skipped) where the build has neither.
for preferred in gtk3 fltk; do
    for key in "$@"; do
        if [ "$key" = "$preferred" ]; then
            echo "$key"
            exit 0
        fi
    done
done
echo "SKIP: this build has neither the GTK 3 nor the FLTK probe"
exit 77
