// The viewer's test extension: in a python3 that has imported trevlin, it
// builds the test model and installs the scripting host of vwt_Host.h, and
// writes the journal lines of picks as a procedure's command writer would.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "bas_Mdb.h"
#include "gcu_GeomCommandObj.h"
#include "gdy_Scene.h"
#include "sesC_JournalOptions.h"
#include "vwt_Host.h"

namespace py = pybind11;

namespace {
omu_Shortcut Path(bool assembly) {
  omu_Shortcut models(omu_SimpleMemShortcutImpl(omu_Shortcut(omu_SimpleTermShortcutImpl("mdb")), "models"));
  omu_Shortcut model(omu_SimpleDictShortcutImpl(models, cow_String("Model-1")));
  if (assembly) return omu_Shortcut(omu_SimpleMemShortcutImpl(model, "rootAssembly"));
  return omu_Shortcut(omu_SimpleDictShortcutImpl(omu_Shortcut(omu_SimpleMemShortcutImpl(model, "parts")), cow_String("Part-1")));
}
}  // namespace

PYBIND11_MODULE(trevlin_viewertest, m) {
  m.def("reset", [] {
    vwt_BuildModel();
    vwt_InstallHost();
  });
  // The lines binding `name` to the entities `numbers` (as picks number
  // them) of a kind (9 cells, 10 faces, 11 edges, 12 vertices) of the part,
  // or of instance n (1 or 2) through the assembly, in journal mode `mode`.
  m.def("pickLines", [](int kind, std::vector<int> const& numbers, int mode, std::string const& name, int instance) {
    omi_Singleton<sesC_JournalOptions>::Instance()->SetReplayGeometry(sesC_GeometryJournalEnm(mode));
    bas_NewModel const* model = bas_Basis::Current().ConstGetModel("Model-1");
    bool assembly = instance != 0;
    ftr_PrimaryObject const* object = assembly ? &model->ConstGetRootAssembly() : model->ConstGetPart("Part-1");
    gcu_GeomCommandObj command(object, Path(assembly));
    cow_String lines = vwt_SequenceLines(command, vwt_Hits(kind, numbers, assembly ? vwt_Instance(instance) : 1000),
                                         kind, cow_String(name));
    return lines.Std();
  }, py::arg("kind"), py::arg("numbers"), py::arg("mode"), py::arg("name") = "picked", py::arg("instance") = 0);
  m.def("refPoint", [](int n) { return vwt_RefPoint(n); });
  m.def("marks", [] {
    py::list out;
    for (vwt_Mark const& mark : vwt_Marks()) out.append(py::make_tuple(mark.part.Std(), mark.faces, mark.depth));
    return out;
  });
  py::module_::import("atexit").attr("register")(py::cpp_function([] { vwt_RemoveHost(); }));
}
