#pragma once
// A text dump of a constrained sketch's constraint system as the sketch
// hands it to its solver: every live entity, constraint and dimension by
// solver handle (its kind, the handles it refers to, the values it owns and
// its status), then every parameter value. For diagnosis only.
#include <string>

class skc_Sketch;

std::string DCM_debug_xmit(skc_Sketch const& sketch);
