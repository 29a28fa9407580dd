#pragma once
// A scan of a STEP file's data sections before the translator reads it. The
// translator's parser reads past what it set up when an entity number is
// defined twice or is not a number, and may then loop or end the process, so
// such files are refused here with the line that is wrong.
#include <string>

// Why the entity numbers of the STEP text `text` are unsound ("entity #12 is
// defined twice, at lines 40 and 51"), or empty when each instance in its
// data sections starts with a number of its own.
std::string cax_StepEntityFault(std::string const& text);
