#include "skcK_ModelFragment.h"

#include <memory>

#include "brp_ImportHolder.h"
#include "cmdC_WIP.h"
#include "gml_GeometricModel.h"
#include "gsl_Util.h"
#include "nex_Exception.h"
#include "omu_CommandException.h"
#include "omu_MethodCall.h"
#include "skcK_FeatureSketchIntObj.h"
#include "skcK_ReposUtils.h"
#include "skcK_ProjectGeometry.h"
#include "skcK_SketchIntObj.h"
#include "skcK_SketchReposIntObj.h"
#include "skcK_Toolset.h"
#include "skc_Sketch.h"
#include "sktK_ModelFragment.h"

namespace {
omu_ArgDesc const sketchArgs[] = {
    {"name", omu_ARG_STRING, true, nullptr, "the name of the sketch", nullptr},
    {"sheetSize", omu_ARG_FLOAT, false, nullptr, "the size of the sheet (required unless objectToCopy is given)",
     nullptr},
    {"gridSpacing", omu_ARG_FLOAT, false, "-1.0", "the spacing of the grid (-1.0: automatic)", nullptr},
    {"transform", omu_ARG_OBJECT, false, "()",
     "a TransformMatrix, a Transform (sketcher1.SketchTransform1), or twelve reals: the x, y and z axes, then the "
     "origin",
     "TransformMatrix|Transform|tuple", "a Transform or a tuple of twelve floats", omu_BY_KEYWORD},
    {"objectToCopy", omu_ARG_OBJECT, false, nullptr, "a sketch to copy (instead of the sheet and its placement)",
     "ConstrainedSketch|FeatureSketch", nullptr, omu_BY_KEYWORD},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};

omu_ArgDesc const fromFileArgs[] = {
    {"name", omu_ARG_STRING, true, nullptr, "the name of the sketch", nullptr},
    {"geometryFile", omu_ARG_OBJECT, true, nullptr, "the geometry file (mdb.openGeometryFile)", "GeometryFile"},
    {"scale", omu_ARG_FLOAT, false, "1.0", "the factor the geometry is scaled by", nullptr},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};

[[noreturn]] void Refuse(char const* text) {
  atr_String m("ConstrainedSketch() ");
  m << text;
  NEX_THROW(omu_TypeErrorException(m));
}

// The sketch of the object to copy.
skc_Sketch const& SourceOf(omu_InterfaceObj const* given) {
  if (auto const* sketch = dynamic_cast<skcK_SketchIntObj const*>(given)) return sketch->ConstGetSketch();
  if (auto const* feature = dynamic_cast<skcK_FeatureSketchIntObj const*>(given)) return feature->ConstGetSketch();
  // A "FeatureSketch" of another sketch kind.
  Refuse("argument 'objectToCopy' must be a constrained sketch");
}
}  // namespace

omu_InterfaceObj::methodTable const skcK_ModelFragment::methods[] = {
    {"ConstrainedSketch", OMU_METHOD(skcK_ModelFragment, ConstrainedSketch), 0, sketchArgs,
     "Makes a constrained sketch in the model (a copy of objectToCopy when given); one of that name is replaced."},
    {"ConstrainedSketchFromGeometryFile", OMU_METHOD(skcK_ModelFragment, ConstrainedSketchFromGeometryFile), 0,
     fromFileArgs, "Makes a constrained sketch of the edges of a geometry file's body; one of that name is replaced."},
    {"ConstrainedSketchFromIges", OMU_METHOD(skcK_ModelFragment, ConstrainedSketchFromGeometryFile), 0, fromFileArgs,
     "The same as ConstrainedSketchFromGeometryFile."},
    {"ConstrainedSketchFromAcis", OMU_METHOD(skcK_ModelFragment, ConstrainedSketchFromGeometryFile), 0, fromFileArgs,
     "The same as ConstrainedSketchFromGeometryFile."},
    {nullptr, nullptr}};

omu_InterfaceObj::memberTable const skcK_ModelFragment::members[] = {
    {"sketches", OMU_GETTER(skcK_ModelFragment, GetSketches), nullptr},
    {"_isConstrainedSketcherActive", OMU_GETTER(skcK_ModelFragment, GetIsConstrainedSketcherActive), nullptr},
    {nullptr, nullptr, nullptr}};

skcK_ModelFragment::skcK_ModelFragment(bas_Shortcut<bas_NewModel> const& model) : bas_ModelFragment(model) {
  DescribeType("skcK_ModelFragment", methods, members);
}

cow_String skcK_ModelFragment::CommandPath(cow_String const& path, cow_String const&, omu_Arguments& args) const {
  cow_String out(path);
  out << ".sketches" << omu_IndexString(args.Text("name")).Text();
  return out;
}

omu_Owned skcK_ModelFragment::ConstrainedSketch(omu_Arguments& args) {
  cow_String const name = args.Text("name");
  omu_InterfaceObj* const given = args.Object<omu_InterfaceObj>("objectToCopy");
  bool const sheetGiven = args.Has("sheetSize");
  if (given && (sheetGiven || args.Has("gridSpacing") || args.Has("transform")))
    Refuse("takes objectToCopy, or sheetSize with gridSpacing and transform, not both");
  if (!given && !sheetGiven) Refuse("missing required argument 'sheetSize'");

  std::unique_ptr<skc_Sketch> made;
  if (given) {
    made = SourceOf(given).Copy();
    made->Evaluate(0);
    // The editing copy keeps what ties it to the model.
    if (name != "__edit__") {
      made->DeleteAllBackgroundEntities();
      made->UnhookReferences();
      made->SetTransform(gp_Trsf());
      made->Evaluate(0);
    }
  } else {
    double const sheetSize = args.Real("sheetSize");
    double const gridSpacing = args.Real("gridSpacing", -1.0);
    // A size that is not a number is refused too.
    if (!(sheetSize >= gsl_Util::DistanceResolution()))
      NEX_THROW(nex_TextException(atr_String("sheetSize must be greater than zero")));
    gp_Trsf const placement = sktK_SketchPlacement(args.Value("transform"), "ConstrainedSketch");
    made = skc_CreateSketchWithXYAxis(&placement);
    made->DisplayOptions().sheetSize = sheetSize;
    made->DisplayOptions().SetGridSize(gridSpacing);
  }

  unsigned const id = Store(std::move(made), name);
  omu_Shortcut sketches(omu_SimpleMemShortcutImpl(BaseShortcut(), "sketches"));
  return std::make_unique<skcK_SketchIntObj>(omu_Shortcut(omu_SimpleDictShortcutImpl(sketches, name)), ModelName(), id);
}

unsigned skcK_ModelFragment::Store(std::unique_ptr<skc_Sketch> made, cow_String const& name) {
  bas_Mdb mdb = bas_Basis::Fetch();
  cow_String const model = ModelName();
  sktK_SketchRepository& repos = skcK_GetSketchRepos(mdb, model);
  // The insertion stores the sketch under this id and advances the
  // counter, so the next sketch takes another.
  unsigned const id = repos.LastID() + 1;
  made->SetID(id);
  made->SetModel(model);
  repos.Insert(name, gml_SketchWrapper(std::move(made)));
  bas_Basis::Replace(mdb);
  return id;
}

unsigned skcK_ModelFragment::SketchFromBody(cax_Body const& body, cow_String const& name, double scale) {
  std::unique_ptr<gml_GeometricModel> const model = sktK_ScaledModel(body, scale);
  gsl_BBox const box = model->BBox();
  std::unique_ptr<skc_Sketch> made = skc_CreateSketchWithXYAxis();
  skc_DisplayOptions& options = made->DisplayOptions();
  options.sheetSize = 2.0 * box.Size();
  options.SetGridSize(-1.0);
  gp_Trsf placement = made->GetTransform();
  gsl_Point const centre = box.Center();
  placement.SetTranslationPart(gp_Vec(centre.x(), centre.y(), 0.0));
  made->SetTransform(placement);
  cmdC_GetWIP()->Warning(atr_String("Grid center was moved to the sketch center."));
  options.decimalPlaces = sktK_DimensionPrecision(options.GetGridSize());
  skcK_ProjectGeometry const projection(made.get(), *model);
  return Store(std::move(made), name);
}

omu_Owned skcK_ModelFragment::ConstrainedSketchFromGeometryFile(omu_Arguments& args) {
  cow_String const name = args.Text("name");
  auto const* file = args.Object<brp_AcisIntObj>("geometryFile");
  double const scale = args.Real("scale", 1.0);
  if (!file) return nullptr;
  sktK_NoAttributeContext const cleared;
  // The object's own body (a copy of it), never the session's last import.
  unsigned const id = SketchFromBody(sktK_GeometryFileBody(*file), name, scale);
  omu_Shortcut sketches(omu_SimpleMemShortcutImpl(BaseShortcut(), "sketches"));
  return std::make_unique<skcK_SketchIntObj>(omu_Shortcut(omu_SimpleDictShortcutImpl(sketches, name)), ModelName(), id);
}

omu_Owned skcK_ModelFragment::GetSketches() {
  Model().ConstGet(bas_Basis::Current());
  return std::make_unique<skcK_SketchReposIntObj>(Model());
}

omu_Owned skcK_ModelFragment::GetIsConstrainedSketcherActive() {
  return std::make_unique<omu_PrimBoolean>(skcK_GetToolset()->started);
}
