// The trevlin extension: importing it brings the library up inside an
// ordinary python3 (CAE_Trevlin_initialize) and takes it down at the
// interpreter's exit. The module's content comes from the platform's Python
// layer: the scripting object types, the library's exception types, `mdb`,
// and the command and journal functions.
#include "CAE_Trevlin.h"
#include "pyo_Bridge.h"
#include "repK_RepairToolset.h"

namespace py = pybind11;

namespace {
int libraryCount = 0;
}

PYBIND11_MODULE(trevlin, m) {
  m.doc() = "The Trevlin modelling kernel";
  pyo::PopulateTrevlinModule(m.ptr());
  pyo::Guard([] { CAE_Trevlin_initialize(libraryCount); });
  // The host uses the repair toolset at once: its methods and "import repair".
  pyo::Guard([] { repK_RepairToolset::Instance(); });
  m.attr("useCount") = py::cpp_function([] { return CAE_Trevlin_UseCount(); });
  py::module_::import("atexit").attr("register")(py::cpp_function([] {
    pyo::Guard([] { CAE_Trevlin_finalize(libraryCount); });
  }));
}
