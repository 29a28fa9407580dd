#include "bas_Mdb.h"
#include "sktK_ReposUtils.h"
#include "sktK_Toolset.h"

namespace {
// The session sketch with its undo mark dropped, for the builders.
ske_Sketch* Unmarked(ske_Sketch* s) {
  if (s) s->DeleteUndoMark();
  return s;
}
}  // namespace

bool sktK_Toolset::MakeSection(gml_BaseSketch::Failure* failure) {
  ske_Sketch* s = Unmarked(GetSketchForChange());
  return s && s->MakeSection(failure);
}

bool sktK_Toolset::MakePath(gml_BaseSketch::Failure* failure) {
  ske_Sketch* s = Unmarked(GetSketchForChange());
  return s && s->MakePath(failure);
}

bool sktK_Toolset::MakeSweepPath(gml_BaseSketch::Failure* failure) {
  ske_Sketch* s = Unmarked(GetSketchForChange());
  return s && s->MakeSweepPath(failure);
}

int sktK_Toolset::MakePaths() {
  ske_Sketch* s = Unmarked(GetSketchForChange());
  return s ? s->MakePaths(nullptr) : 0;
}

bool sktK_Toolset::MakeCenterLine(gsl_Point& first, gsl_Point& second, bool& side, gml_BaseSketch::Failure* failure,
                                  bool needSection) {
  ske_Sketch* s = GetSketchForChange();
  return s && s->MakeCenterLine(first, second, side, failure, needSection);
}

bool sktK_Toolset::MakeTwistCenter(gsl_Point& point, gml_BaseSketch::Failure* failure) {
  ske_Sketch* s = GetSketchForChange();
  return s && s->MakeTwistCenter(point, failure);
}

void sktK_Toolset::SetUndoMark() {
  if (ske_Sketch* s = GetSketchForChange()) s->SetUndoMark();
}
void sktK_Toolset::DeleteUndoMark() {
  if (ske_Sketch* s = GetSketchForChange()) s->DeleteUndoMark();
}
void sktK_Toolset::Tidy(bool fuse, bool dropDegenerate, bool a, bool b) {
  Tidy(ske_TidyOptions{fuse, dropDegenerate, a, b});
}
void sktK_Toolset::Tidy(ske_TidyOptions const& options) {
  if (ske_Sketch* s = GetSketchForChange()) s->Tidy(options);
}
void sktK_Toolset::GroupClear() {
  if (ske_Sketch* s = GetSketchForChange()) s->GroupClear();
}
void sktK_Toolset::GroupAddVertex(int vertex) {
  if (ske_Sketch* s = GetSketchForChange()) s->GroupAddVertex(unsigned(vertex));
}
void sktK_Toolset::SetIPCalculationsOn(bool on) {
  if (ske_Sketch* s = GetSketchForChange()) s->SetIPCalculationsOn(on);
}
void sktK_Toolset::RecalculateIPs() {
  if (ske_Sketch* s = GetSketchForChange()) s->RecalculateIPs();
}
void sktK_Toolset::BeginLine(gsl_Point const& start, int snap) {
  if (ske_Sketch* s = GetSketchForChange()) s->BeginLine(start, snap);
}
void sktK_Toolset::Color(int id, int colour) {
  if (ske_Sketch* s = GetSketchForChange()) s->Color(unsigned(id), colour);
}
bool sktK_Toolset::GroupValidateDimension(int dim, double& current, double& second, bool& isAngle, bool& hasSecond) {
  ske_Sketch* s = GetSketchForChange();
  return s && s->GroupValidateDimension(unsigned(dim), current, second, isAngle, hasSecond);
}

void sktK_Toolset::ConstraintReferences() {
  ske_Sketch const* s = GetSketch();
  if (!s) return;
  if (unsigned a = s->SearchForConstrainingCoincidence(true)) {
    sketchCmd->ConstraintReferences(int(a), 0);
    return;
  }
  unsigned b = s->SearchForConstrainingDimension(0, true);
  unsigned c = s->SearchForConstrainingDimension(1, true);
  if (b || c) sketchCmd->ConstraintReferences(int(b), int(c));
}

std::unique_ptr<ske_Sketch> sktK_Toolset::DeepCopy(ske_Sketch const* sketch) {
  if (!sketch) return nullptr;
  return std::unique_ptr<ske_Sketch>(static_cast<ske_Sketch*>(sketch->DeepCopy().release()));
}

cow_List<cow_String> sktK_Toolset::GetNameList() const {
  cow_List<cow_String> names;
  bas_NewModel const* model = bas_Basis::Working().ConstGetModel(sesK_SessionState::Instance().CurrentModelName());
  if (!model || !model->ConstGetExtension(bas_NewModel::sketchCmd())) return names;
  for (cow_String const& n : sktK_ConstGetSketchRepos(model->GetName()).Keys()) names.Append(n);
  return names;
}
