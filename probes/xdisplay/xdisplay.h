#pragma once

#include <string>

// Why no X display can be used, in French, the toolkit named first ("Qt 5 : aucun écran
// accessible (DISPLAY absent)"), or empty when DISPLAY names one that answers.
std::string xDisplayMissing(const std::string &toolkit);
