#pragma once
// A small model behind the scripting tests of the Python layer: a root
// object ("Mdb") with a repository of items, an item object, and the Python
// module "trevlinTest" with constants, an exception type and functions.
#include <map>
#include <string>

// The model: item names and sizes.
std::map<std::string, double>& tst_Items();

// Registers the root object and creates the module; Remove undoes both.
void tst_InstallScriptModel();
void tst_RemoveScriptModel();
