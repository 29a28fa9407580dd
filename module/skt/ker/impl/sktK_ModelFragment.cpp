#include "sktK_ModelFragment.h"

#include <gp_Trsf.hxx>
#include <Standard_Failure.hxx>

#include <vector>

#include "cmdC_WIP.h"
#include "gsl_Util.h"
#include "omu_CommandException.h"
#include "omu_MethodCall.h"
#include "ske_Sketch.h"
#include "sktK_LabelMap.h"
#include "sktK_ReposUtils.h"
#include "sktK_SketchCmd.h"
#include "sktK_SketchIntObj.h"
#include "sktK_Toolset.h"

namespace {
omu_ArgDesc const sketchArgs[] = {
    {"name", omu_ARG_STRING, true, nullptr, "the name of the sketch", nullptr},
    {"sheetSize", omu_ARG_FLOAT, false, "100.0", "the size of the sheet", nullptr},
    {"gridSpacing", omu_ARG_FLOAT, false, "-1.0", "the spacing of the grid (-1.0: automatic)", nullptr},
    {"transform", omu_ARG_TUPLE, false, "()", "twelve reals: the x, y and z axes, then the origin", nullptr,
     "a tuple of twelve floats", omu_BY_KEYWORD},
    {"objectToCopy", omu_ARG_OBJECT, false, nullptr, "a sketch to copy", "Sketch|FeatureSketch", nullptr,
     omu_BY_KEYWORD},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};

[[noreturn]] void Throw(atr_String const& text) { NEX_THROW(nex_TextException(text)); }

// The placement from the twelve reals (an empty tuple: the identity).
gp_Trsf Placement(omu_PrimTuple& reals) {
  gp_Trsf t;
  if (reals.Length() == 0) return t;
  double v[12] = {};
  bool read = reals.Length() == 12;
  reals.Begin();
  for (int i = 0; read && i < 12; ++i) read = reals.Get(v[i]);
  if (!read) NEX_THROW(omu_TypeErrorException(atr_String("Sketch() argument 'transform' must be twelve floats")));
  try {
    // Columns: the x, y and z axes; the last column the origin.
    t.SetValues(v[0], v[3], v[6], v[9], v[1], v[4], v[7], v[10], v[2], v[5], v[8], v[11]);
  } catch (Standard_Failure const&) {
    NEX_THROW(omu_ValueErrorException(atr_String("Sketch() argument 'transform' is not a placement")));
  }
  return t;
}

// Tells the session the sizes the new sketch asks for, and takes its sketch
// off the screen when the name it shows was overwritten.
void TellSession(cow_String const& name, bool fromSketchObject, double sheetSize, double gridSpacing) {
  sktK_Toolset* session = sktK_GetToolset();
  if (!fromSketchObject) {
    if (gridSpacing != 1.0) session->SetSheetSize(sheetSize);
    session->SetGridSpacing(gridSpacing);
  }
  if (session->GetSketch() && session->sketchName == name) {
    cmdC_GetWIP()->Warning(atr_String(sktK_LabelMap::LabelString(sktK_SKETCH_LOST)));
    session->Disappear();
  }
}
}  // namespace

omu_InterfaceObj::methodTable const sktK_ModelFragment::deprecatedMethods[] = {
    {"Sketch", OMU_METHOD(sktK_ModelFragment, Sketch), 0, sketchArgs,
     "Makes a sketch in the model (a copy of objectToCopy when given); one of that name is replaced."},
    {nullptr, nullptr}};

sktK_ModelFragment::sktK_ModelFragment(bas_Shortcut<bas_NewModel> const& model) : bas_ModelFragment(model) {
  static methodTable const none[] = {{nullptr, nullptr}};
  static memberTable const noMembers[] = {{nullptr, nullptr, nullptr}};
  DescribeType("sktK_ModelFragment", none, noMembers, deprecatedMethods, noMembers);
}

cow_String sktK_ModelFragment::CommandPath(cow_String const& path, cow_String const&, omu_Arguments& args) const {
  cow_String out(path);
  out << ".sketches" << omu_IndexString(args.Text("name")).Text();
  return out;
}

omu_Primitive* sktK_ModelFragment::Sketch(omu_Arguments& args) {
  cow_String name;
  double sheetSize = 100.0, gridSpacing = -1.0;
  omu_PrimTuple transform;
  args.Get(name, "name");
  args.Optional();
  args.Get(sheetSize, "sheetSize");
  args.Get(gridSpacing, "gridSpacing");
  args.Get(transform, "transform");
  auto* source = static_cast<sktK_SketchIntObj*>(args.Get("Sketch|FeatureSketch", "objectToCopy", nullptr));
  args.End();

  std::unique_ptr<ske_Sketch> made;
  if (source) {
    made.reset(new ske_Sketch(source->ConstGetSketch()));
    made->RecalculateIPsDims();
    made->Tidy(true, true, true, true);
    if (name != "__edit__") {
      made->DeleteReferences();
      made->SetTransform(gp_Trsf());
    }
  } else {
    if (gsl_Util::DistanceResolution() > sheetSize) Throw(atr_String("sheetSize must be greater than zero"));
    gp_Trsf const placement = Placement(transform);
    made = std::make_unique<ske_Sketch>();
    made->SetTransform(placement);
    made->SetSheetSize(sheetSize);
    made->SetGridSize(gridSpacing);
  }

  bas_Mdb mdb = bas_Basis::Fetch();
  cow_String const model = ModelName();
  sktK_SketchRepository& repos = sktK_GetSketchRepos(mdb, model);
  unsigned const id = repos.LastID() + 1;
  made->SetID(id);
  repos.Insert(name, gml_SketchWrapper(made.release()));
  bas_Basis::Replace(mdb);
  sktK_LastCreatedSketch() = sktK_SketchKey{model, name};

  // A "Sketch" object's copy reads no sizes; a held sketch's copy tells the
  // session the defaults.
  bool const fromSketchObject = source && !source->IsHeld();
  TellSession(name, fromSketchObject, source ? 100.0 : sheetSize, source ? -1.0 : gridSpacing);

  omu_Shortcut sketches(omu_SimpleMemShortcutImpl(BaseShortcut(), "sketches"));
  return new sktK_SketchIntObj(omu_Shortcut(omu_SimpleDictShortcutImpl(sketches, name)), model, id);
}
