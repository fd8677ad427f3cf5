#pragma once

// What a saved run says of the build it came from. The revision is read when the build runs, not
// when it was configured, so that a run made after a commit and a rebuild names that commit.
namespace BuildInfo {

const char *version();
const char *buildType();
// As git describes the sources (with "-dirty" when they differ from it), or "inconnue" where they
// are not a git checkout or git is missing.
const char *revision();

} // namespace BuildInfo
