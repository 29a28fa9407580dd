#include "sktK_ModelFragment.h"

#include <gp_Trsf.hxx>
#include <Standard_Failure.hxx>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "brp_ImportHolder.h"
#include "cax_PersAttrib.h"
#include "cmdC_WIP.h"
#include "gml_GeometricModel.h"
#include "gcu_TransformIntObj.h"
#include "gml_ToolGeometry.h"
#include "gsl_Util.h"
#include "omu_CommandException.h"
#include "omu_MethodCall.h"
#include "ske_Sketch.h"
#include "sktK_FeatureSketchIntObj.h"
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
    {"transform", omu_ARG_OBJECT, false, "()",
     "a Transform (sketcher.SketchTransform), a TransformMatrix, or twelve reals: the x, y and z axes, then the "
     "origin",
     "Transform|TransformMatrix|tuple", "a Transform or a tuple of twelve floats", omu_BY_KEYWORD},
    {"objectToCopy", omu_ARG_OBJECT, false, nullptr, "a sketch to copy", "Sketch|FeatureSketch", nullptr,
     omu_BY_KEYWORD},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};

omu_ArgDesc const fromFileArgs[] = {
    {"name", omu_ARG_STRING, true, nullptr, "the name of the sketch", nullptr},
    {"geometryFile", omu_ARG_OBJECT, true, nullptr, "the geometry file (mdb.openGeometryFile)", "GeometryFile"},
    {"scale", omu_ARG_FLOAT, false, "1.0", "the factor the geometry is scaled by", nullptr},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};

[[noreturn]] void Throw(atr_String const& text) { NEX_THROW(nex_TextException(text)); }

// The placement from the twelve reals (an empty tuple: the identity).
gp_Trsf PlacementOf(omu_PrimTuple& reals, char const* method) {
  gp_Trsf t;
  if (reals.Length() == 0) return t;
  double v[12] = {};
  bool read = reals.Length() == 12;
  reals.Begin();
  for (int i = 0; read && i < 12; ++i) read = reals.Get(v[i]);
  if (!read) {
    atr_String m(method);
    m << "() argument 'transform' must be twelve floats";
    NEX_THROW(omu_TypeErrorException(m));
  }
  try {
    // Columns: the x, y and z axes; the last column the origin.
    t.SetValues(v[0], v[3], v[6], v[9], v[1], v[4], v[7], v[10], v[2], v[5], v[8], v[11]);
  } catch (Standard_Failure const&) {
    atr_String m(method);
    m << "() argument 'transform' is not a placement";
    NEX_THROW(omu_ValueErrorException(m));
  }
  return t;
}

}  // namespace

gp_Trsf sktK_SketchPlacement(omu_Primitive* given, char const* method) {
  if (auto const* placed = dynamic_cast<gcu_TransformIntObj const*>(given))
    return gml_ToTrsf(placed->Transform().GetTransformMatrix());
  if (auto const* matrix = dynamic_cast<gsl_TransformIntObj const*>(given)) return gml_ToTrsf(matrix->Matrix());
  if (auto* reals = dynamic_cast<omu_PrimTuple*>(given)) return PlacementOf(*reals, method);
  return gp_Trsf();
}

namespace {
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
    {"SketchFromGeometryFile", OMU_METHOD(sktK_ModelFragment, SketchFromGeometryFile), 0, fromFileArgs,
     "Makes a sketch of the edges of a geometry file's bodies; one of that name is replaced."},
    {"SketchFromIges", OMU_METHOD(sktK_ModelFragment, SketchFromGeometryFile), 0, fromFileArgs,
     "The same as SketchFromGeometryFile."},
    {"SketchFromAcis", OMU_METHOD(sktK_ModelFragment, SketchFromGeometryFile), 0, fromFileArgs,
     "The same as SketchFromGeometryFile."},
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

omu_Owned sktK_ModelFragment::Sketch(omu_Arguments& args) {
  cow_String name;
  double sheetSize = 100.0, gridSpacing = -1.0;
  args.Get(name, "name");
  args.Optional();
  args.Get(sheetSize, "sheetSize");
  args.Get(gridSpacing, "gridSpacing");
  omu_Primitive* transform = nullptr;  // the list's own value
  args.Get(transform, "transform");
  omu_InterfaceObj* given = args.Get("Sketch|FeatureSketch", "objectToCopy", nullptr);
  args.End();
  // A "Sketch" object (or a free-standing sketch's "FeatureSketch") holds
  // its sketch; a feature's "FeatureSketch" finds its feature's.
  auto const* source = dynamic_cast<sktK_SketchIntObj const*>(given);
  auto const* featureSketch = dynamic_cast<sktK_FeatureSketchIntObj const*>(given);
  ske_Sketch const* original = source ? &source->ConstGetSketch() : nullptr;
  if (featureSketch && !(original = featureSketch->ConstGetSketch()))
    Throw(sktK_LabelMap::LabelString(sktK_SKETCH_GONE));

  std::unique_ptr<ske_Sketch> made;
  if (original) {
    made = std::make_unique<ske_Sketch>(*original);
    made->RecalculateIPsDims();
    made->Tidy(ske_TidyOptions::All());
    if (name != "__edit__") {
      made->DeleteReferences();
      made->SetTransform(gp_Trsf());
    }
  } else {
    if (gsl_Util::DistanceResolution() > sheetSize) Throw(atr_String("sheetSize must be greater than zero"));
    gp_Trsf const placement = sktK_SketchPlacement(transform, "Sketch");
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
  repos.Insert(name, gml_SketchWrapper(std::move(made)));
  bas_Basis::Replace(mdb);
  sktK_LastCreatedSketch() = sktK_SketchKey{model, name};

  // A "Sketch" object's copy reads no sizes; a held sketch's copy tells the
  // session the defaults.
  bool const fromSketchObject = source && !source->IsHeld();
  TellSession(name, fromSketchObject, original ? 100.0 : sheetSize, original ? -1.0 : gridSpacing);

  omu_Shortcut sketches(omu_SimpleMemShortcutImpl(BaseShortcut(), "sketches"));
  return std::make_unique<sktK_SketchIntObj>(omu_Shortcut(omu_SimpleDictShortcutImpl(sketches, name)), model, id);
}

int sktK_DimensionPrecision(double gridSize) {
  if (!(gridSize > 0.0)) return 2;
  double const n = std::ceil(-std::log10(gridSize));
  return n <= 2.0 ? 2 : n > 6.0 ? 6 : int(n);
}

std::unique_ptr<gml_GeometricModel> sktK_ScaledModel(cax_Body const& body, double scale) {
  cax_Body given(body.Shape());
  std::unique_ptr<cax_Body, void (*)(cax_BODY)> copy(cax_CopyBody(&given), cax_DeleteBody);
  if (!copy || copy->IsNull()) Throw(atr_String("The geometry could not be copied"));
  if (scale != 1.0 && !cax_ScaleBody(copy.get(), scale)) Throw(atr_String("The geometry could not be scaled"));
  return std::make_unique<gml_GeometricModel>(copy->Shape());
}

cax_Body const& sktK_GeometryFileBody(brp_AcisIntObj const& file) {
  if (!file.Body() || file.Body()->IsNull()) {
    atr_String text("The geometry file ");
    text << file.FileName() << " holds no body";
    Throw(text);
  }
  return *file.Body();
}

sktK_NoAttributeContext::sktK_NoAttributeContext() : saved_(cax_PersAttrib_GetCurrentContext()) {
  cax_PersAttrib_SetContext(0);
}
sktK_NoAttributeContext::~sktK_NoAttributeContext() { cax_PersAttrib_SetContext(saved_); }

unsigned sktK_ModelFragment::MakeSketchFromBody(cax_Body const& body, cow_String const& name, double scale) {
  std::unique_ptr<gml_GeometricModel> const scaled = sktK_ScaledModel(body, scale);
  gml_GeometricModel const& model = *scaled;
  gsl_BBox const box = model.BBox();

  auto sketch = std::make_unique<ske_Sketch>();
  sketch->SetSheetSize(box.Size());
  sketch->SetGridSize(-1.0);
  sketch->SetSheetSize(2.0 * box.Size());
  gp_Trsf2d toGrid = sketch->GetSketch2GridTransform();
  gsl_Point const centre = box.Center();
  toGrid.SetTranslationPart(gp_Vec2d(centre.x(), centre.y()));
  sketch->SetSketch2GridTransform(toGrid);
  cmdC_GetWIP()->Warning(atr_String("Grid center moved to sketch center"));
  sketch->SetDimensionPrecision(sktK_DimensionPrecision(sketch->GetGridSize()));
  sktK_GetToolset()->AddGeometry(sketch.get(), model);

  bas_Mdb mdb = bas_Basis::Fetch();
  sktK_SketchRepository& repos = sktK_GetSketchRepos(mdb, ModelName());
  unsigned const id = repos.LastID() + 1;
  sketch->SetID(id);
  repos.Insert(name, gml_SketchWrapper(std::move(sketch)));
  bas_Basis::Replace(mdb);
  return id;
}

omu_Owned sktK_ModelFragment::SketchFromGeometryFile(omu_Arguments& args) {
  cow_String const name = args.Text("name");
  auto const* file = args.Object<brp_AcisIntObj>("geometryFile");
  double const scale = args.Real("scale", 1.0);
  if (!file) return nullptr;
  sktK_NoAttributeContext const cleared;
  // The object's own body, not the session's last import.
  unsigned const id = MakeSketchFromBody(sktK_GeometryFileBody(*file), name, scale);
  omu_Shortcut sketches(omu_SimpleMemShortcutImpl(BaseShortcut(), "sketches"));
  return std::make_unique<sktK_SketchIntObj>(omu_Shortcut(omu_SimpleDictShortcutImpl(sketches, name)), ModelName(), id);
}
