// Comparing names as users type them: without regard to the case of ASCII letters.
#pragma once

#include <string>

bool SameTextIgnoringCase(const std::string& a, const std::string& b);
