// The virtual-topology procedures' test extension: in a python3 that has
// imported trevlin, it writes CAD-made shapes for import, shows a part in a
// headless scene, and drives a procedure of mode factory "vtc" as the user
// would (picks by point, buttons, confirmations, backing up), reading back
// the step waiting, its message, the magenta highlights, a dialog's values
// and the lines printed on the verbose channel.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <BRepTools.hxx>

#include <array>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "bas_Mdb.h"
#include "cmdC_WIP.h"
#include "cmdK_CommandDeliveryRole.h"
#include "ftr_EvaluatedModels.h"
#include "gcu_GeomCommandObj.h"
#include "gdy_DisplayRep.h"
#include "gdy_Editor.h"
#include "gdy_Scene.h"
#include "gml_GeometricModel.h"
#include "gml_InstanceGC.h"
#include "modC_Driver.h"
#include "omu_PrimTuple.h"
#include "omu_Primitive.h"
#include "omu_Shortcut.h"
#include "vtc_Fixtures.h"

namespace py = pybind11;

namespace {
struct Session {
  gdy_Scene scene;
  gdy_DisplayRep display;
  std::unique_ptr<gcu_GeomCommandObj> command;
  std::unique_ptr<modC_Driver> driver;
  std::string part;
};
std::unique_ptr<Session>& TheSession() {
  static std::unique_ptr<Session> session;
  return session;
}
Session& Current() {
  if (!TheSession()) throw std::runtime_error("no part shown");
  return *TheSession();
}
modC_Driver& Driver() {
  if (!Current().driver) throw std::runtime_error("no procedure started");
  return *Current().driver;
}
void End() {
  if (!TheSession()) return;
  TheSession()->driver.reset();
  gcu_SetCurrentScene(nullptr);
  TheSession().reset();
}

gml_GeometricModel const& Model() {
  ftr_PrimaryObject const* part = bas_Basis::Current().ConstGetModel("Model-1")->ConstGetPart(Current().part.c_str());
  if (!part) throw std::runtime_error("no such part");
  gml_GeometricModel const* m = brp_ConstGetGM(part->ConstGetFeatureList().ConstEvaluatedRep(), ftr_OWNER_ID);
  if (!m) throw std::runtime_error("the part has no geometry");
  return *m;
}
// Pick kinds and model kinds by name.
std::pair<int, int> Kinds(std::string const& kind) {
  if (kind == "vertex") return {gdy_VERTEX_HIT, gml_VertexKind};
  if (kind == "edge") return {gdy_EDGE_HIT, gml_EdgeKind};
  if (kind == "face") return {gdy_FACE_HIT, gml_FaceKind};
  throw std::runtime_error("kind is vertex, edge or face");
}
int Number(std::string const& kind, std::array<double, 3> const& p) {
  gml_GeometricComponent const* gc = Model().FindAt(Kinds(kind).second, gsl_Point(p[0], p[1], p[2]));
  if (!gc) throw std::runtime_error("nothing of that kind there");
  return gc->GetGCIndex();
}
}  // namespace

PYBIND11_MODULE(vtc_testsupport, m) {
  m.def("write_shape", [](std::string const& name, std::string const& path, int n) {
    TopoDS_Shape shape;
    if (name == "split_top_box") shape = vtc::SplitTopBox();
    else if (name == "strip_plate") shape = vtc::StripPlate(n);
    else if (name == "notched_plate") shape = vtc::NotchedPlate();
    else throw std::runtime_error("unknown shape");
    if (!BRepTools::Write(shape, path.c_str())) throw std::runtime_error("not written");
  }, py::arg("name"), py::arg("path"), py::arg("n") = 0);
  m.def("journal_to", [](std::string const& path) { cmdK_CommandDeliveryRole::Instance().SetJournalFile(path.c_str()); });
  // Shows the part of Model-1 in the current scene, written through p.
  m.def("show", [](std::string const& part) {
    End();
    TheSession() = std::make_unique<Session>();
    Session& s = *TheSession();
    s.part = part;
    std::string path = "mdb.models['Model-1'].parts['" + part + "']";
    auto source = bas_CurrentPartSource("Model-1", part.c_str());
    s.command = std::make_unique<gcu_GeomCommandObj>(nullptr, omu_Shortcut(omu_SimpleTermShortcutImpl(path.c_str())), "p");
    s.command->SetPrimaryObjectSource(source);
    s.scene.SetCommandObject(s.command.get());
    s.scene.SetPrimaryObjectSource(source);
    s.scene.SetDisplayRepresentation(&s.display);
    gcu_SetCurrentScene(&s.scene);
  });
  m.def("start", [](std::string const& mode) {
    Current().driver = std::make_unique<modC_Driver>();
    return Current().driver->StartMode("vtc", mode.c_str());
  });
  // (sequence, step name, prompt, message): the procedure's step on top,
  // the prompt of the step waiting, the text of an error or warning.
  m.def("step", [] {
    modC_Driver& d = Driver();
    modC_Step* top = d.Procedure() ? d.Procedure()->CurrentStep() : nullptr;
    std::string message;
    if (auto* e = d.StepAs<modC_ErrorStep>()) message = e->Message().Std();
    else if (auto* w = d.StepAs<modC_WarningStep>()) message = w->Message().Std();
    return std::make_tuple(top ? top->StepId() : -1, top ? top->StepName().Std() : std::string(),
                           d.Step() ? d.Prompt().Std() : std::string(), message);
  });
  m.def("pick", [](std::string const& kind, std::vector<std::array<double, 3>> const& points) {
    gdy_CompositeHitSet hits;
    for (auto const& p : points)
      hits.AddHit(gdy_CompositeHitCTX(gdy_BIT_VECTOR, gdy_COMPOSITE_HITREC, Kinds(kind).first, gdy_NO_SIDE,
                                      ftr_OWNER_ID),
                  Number(kind, p));
    Driver().Pick(hits);
  });
  m.def("press", [](int button) { Driver().Press(button); });
  m.def("done", [] { Driver().Done(); });
  m.def("backup", [] { return Driver().Backup(); });
  m.def("cancel", [] { Driver().Cancel(); });
  m.def("running", [] { return Driver().IsRunning(); });
  // The numbers of the entities highlighted in magenta so far, and the
  // number of the entity of a kind at a point, to compare them with.
  m.def("magenta", [] {
    std::vector<std::pair<int, int>> out;
    gdy_GeomEditor* editor = Current().scene.GetGdyEditor()->GetGeomEditorByType("brp_DisplayEditor");
    if (!editor) return out;
    for (gdy_HighlightRecord const& r : editor->History())
      if (r.on && r.level == 2)
        for (int i = 0; i < r.hits.NumCompositeHits(); ++i)
          for (int n : r.hits.GetCompositeHit(i)->Numbers()) out.push_back({r.hits.GetCompositeHit(i)->Kind(), n});
    return out;
  });
  m.def("number", [](std::string const& kind, std::array<double, 3> const& p) {
    return std::make_pair(Kinds(kind).first, Number(kind, p));
  });
  // The waiting dialog's values; a form's answer with the values given
  // (the fourth an action code, the next seven switches), ending the step
  // or changing it while it stays.
  m.def("dialog", [] {
    std::vector<double> out;
    auto* dialog = Driver().StepAs<modC_DialogStep>();
    if (!dialog || !dialog->GetValues()) throw std::runtime_error("no dialog waiting");
    std::shared_ptr<omu_PrimTuple const> t = dialog->GetValues();
    for (int i = 0; i < t->Length(); ++i) {
      omu_Primitive const* v = t->ItemAt(i);
      if (auto const* n = dynamic_cast<omu_PrimNumber const*>(v)) out.push_back(n->AsDouble());
      else if (auto const* b = dynamic_cast<omu_PrimBoolean const*>(v)) out.push_back(b->Value() ? 1.0 : 0.0);
      else throw std::runtime_error("a value that is neither a number nor a switch");
    }
    return out;
  });
  auto answer = [](std::vector<double> const& values) {
    auto t = std::make_shared<omu_PrimTuple>(int(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (i == 3) t->Put(int(values[i]));
      else if (i >= 4 && i <= 10) t->Put(values[i] != 0.0);
      else t->Put(values[i]);
    }
    return t;
  };
  m.def("submit", [answer](std::vector<double> const& values) { Driver().SubmitForm(answer(values)); });
  m.def("change", [answer](std::vector<double> const& values) { Driver().ChangeForm(answer(values)); });
  // The lines printed on the verbose channel since the last call.
  m.def("verbose", [] {
    std::vector<std::string> out;
    for (cow_String const& t : cmdC_GetWIP()->Texts(wip_Record::VERBOSE)) out.push_back(t.Std());
    cmdC_GetWIP()->ClearRecords();
    return out;
  });
  m.def("end", [] { End(); });
  py::module_::import("atexit").attr("register")(py::cpp_function([] { End(); }));
}
