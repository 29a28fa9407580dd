// The test support extension: importing it registers the test model (the
// root object and the module "trevlinTest") in a python3 that has imported
// trevlin; the model is removed again at the interpreter's exit.
#include <pybind11/pybind11.h>

#include "tst_ScriptModel.h"

PYBIND11_MODULE(trevlin_testsupport, m) {
  tst_InstallScriptModel();
  m.def("reset", [] { tst_InstallScriptModel(); });
  pybind11::module_::import("atexit").attr("register")(pybind11::cpp_function([] { tst_RemoveScriptModel(); }));
}
