#include "asoF_AsmBooleanOp.h"

#include <cmath>
#include <initializer_list>

#include "asoF_PartInstance.h"
#include "atr_Translate.h"
#include "bas_Mdb.h"
#include "cax_PersAttrib.h"
#include "cmdC_WIP.h"
#include "ftr_CmdClient.h"
#include "ftr_EvaluatedModels.h"
#include "gml_BodyTables.h"
#include "gsl_Util.h"
#include "nex_Exception.h"
#include "omi_BlkBitVect.h"
#include "omu_CommandException.h"
#include "prtF_Blank.h"
#include "ptoK_Part.h"
#include "ptoK_utils.h"
#include "rgnK_RegionMapper.h"

namespace {
int const kBlankFeatureType = 24;

[[noreturn]] void Fail(char const* text) { NEX_THROW(nex_TextException(atr_Translate(text))); }

// Puts the kernel's persistent-attribute context back when it goes.
class ContextGuard {
public:
  ContextGuard() : saved_(cax_PersAttrib_GetCurrentContext()) {}
  ~ContextGuard() { cax_PersAttrib_SetContext(saved_); }
  ContextGuard(ContextGuard const&) = delete;
  ContextGuard& operator=(ContextGuard const&) = delete;

private:
  int saved_;
};

ptoK_PartRepository const& Parts(cow_String const& model) { return ptoK_ConstGetPartRepos(bas_Basis::Working(), model); }

void Report(atr_String const& text) { cmdC_GetWIP()->Warning(text); }

atr_String Counted(char const* key, std::initializer_list<int> values) {
  atr_translate t(key);
  int n = 0;
  for (int v : values) t.Substitute(++n, static_cast<long long>(v));
  return t.Result();
}
}  // namespace

// The base: names, bodies and the Boolean.

asoF_AsmBaseBooleanOp::~asoF_AsmBaseBooleanOp() = default;

void asoF_AsmBaseBooleanOp::Init(cow_String const& basePart, cow_List<cow_String> const& parts, bool keepIntersections,
                                 bool mapping, bool extra, cow_String const& resultantPart,
                                 cow_String const& resultantInstance, bool merge) {
  basePart_ = basePart;
  parts_ = parts;
  keepIntersections_ = keepIntersections;
  mapping_ = mapping;
  extra_ = extra;
  resultantPart_ = resultantPart;
  resultantInstance_ = resultantInstance;
  merge_ = merge;
  modelName_ = ftr_Toolset::TheToolset().GetCmdClient().GetModelName();
}

ptoK_Part const& asoF_AsmBaseBooleanOp::GetPartAtIndex(int position) const {
  return Parts(modelName_).ConstGet(parts_[position]);
}

ptoK_Part const& asoF_AsmBaseBooleanOp::GetBasePart() const { return Parts(modelName_).ConstGet(basePart_); }

void asoF_AsmBaseBooleanOp::CreateBaseBody(gml_GeometricModel const& model, gsl_Matrix const& transform, int index) {
  baseBody_ = gml_BodyInstance(std::make_shared<gml_CaxBody>(model, index), transform);
}

void asoF_AsmBaseBooleanOp::CreateBodyAndAppend(gml_GeometricModel const& model, gsl_Matrix const& transform,
                                                int index) {
  if (model.HasVirtualComps()) Fail("This feature is unsupported for part instances containing\nvirtual topology.");
  if (!model.IsGoodBody())
    Fail("At least one of the selected instances contains invalid geometry.\n\nTry using \"Tools->Geometry "
         "Repair...\" in the Part module. If that\nfails, the final option would be to select \"Ignore Invalidity\" "
         "on\nthe instance(s) or the associated part(s) in the Model Tree.");
  toolBodies_.Append(gml_BodyInstance(std::make_shared<gml_CaxBody>(model, index), transform));
}

namespace {
gml_GeometricModel const& ModelOf(ptoK_Part const& part) {
  gml_GeometricModel const* gm = ptoK_ConstGetGM(part);
  if (!gm) {
    atr_String m("The part ");
    m << part.GetName().Text() << " has no geometry.";
    NEX_THROW(nex_TextException(m));
  }
  return *gm;
}
}  // namespace

void asoF_AsmBaseBooleanOp::CreateToolBodies(cow_List<gsl_Matrix> const& transforms) {
  for (int i = 0; i < parts_.Length(); ++i)
    CreateBodyAndAppend(ModelOf(GetPartAtIndex(i)), i < transforms.Length() ? transforms[i] : gsl_Matrix(), i + 1);
  ptoK_PartRepository& repo = ptoK_GetPartRepos(bas_Basis::Changing(), modelName_);
  resultant_ = repo.IsMember(resultantPart_) ? &repo.Get(resultantPart_) : nullptr;
}

void asoF_AsmBaseBooleanOp::CreateCutBodies(gsl_Matrix const& baseTransform, cow_List<gsl_Matrix> const& transforms) {
  CreateBaseBody(ModelOf(GetBasePart()), baseTransform, parts_.Length() + 1);
  CreateToolBodies(transforms);
}

gml_BoolOptions asoF_AsmBaseBooleanOp::Options() const {
  gml_BoolOptions o;
  o.flags[0] = !keepIntersections_;
  o.unifySeams = merge_ && unifySeams_;
  if (mapping_) {
    for (int k = 2; k <= 5; ++k) o.flags[k] = true;
    if (extra_) o.flags[6] = true;
  }
  return o;
}

namespace {
std::vector<gml_BodyInstance> Bodies(cow_List<gml_BodyInstance> const& list) {
  std::vector<gml_BodyInstance> out;
  for (gml_BodyInstance const& b : list) out.push_back(b);
  return out;
}

// Runs the Boolean; an interruption clears the flag and is told to the
// caller (the result is then not installed).
void Execute(gml_BoolOp& op, char const* failure, int& interrupted) {
  if (!op.Execute()) {
    op.DeleteResultantBody();
    Fail(failure);
  }
  if (cax_Interrupted()) {
    interrupted = 1;
    cax_SetInterrupted(0);
    return;
  }
  if (!op.ResultantBody() || op.ResultantBody()->IsNull()) Fail(failure);
}
}  // namespace

void asoF_AsmBaseBooleanOp::PerformMerge(int& interrupted) {
  bool_ = std::make_unique<gml_MergeOp>(Bodies(toolBodies_), Options());
  Execute(*bool_, "The merge operation was unsuccessful.", interrupted);
}

void asoF_AsmBaseBooleanOp::PerformCut(int& interrupted) {
  bool_ = std::make_unique<gml_CutOp>(baseBody_, Bodies(toolBodies_), Options());
  Execute(*bool_, "The cut operation was unsuccessful.", interrupted);
  if (interrupted) return;
  // The base must have changed: other vertices, or another area.
  cax_Body base(baseBody_.Placed());
  if (cax_Body_GetNumberOfVertices(bool_->ResultantBody()) != cax_Body_GetNumberOfVertices(&base)) return;
  double baseArea = -1, resultArea = -1;
  cax_Entity_GetArea(&base, baseArea, 1e-6);
  cax_Entity_GetArea(bool_->ResultantBody(), resultArea, 1e-6);
  if (std::fabs(baseArea - resultArea) < gsl_Util::DistanceResolution()) {
    bool_->DeleteResultantBody();
    Fail("The cut operation failed because the base instance was not modified.");
  }
}

// The operation.

asoF_AsmBooleanOp::asoF_AsmBooleanOp(ftr_FeatureList* assembly) : assembly_(assembly) {}
asoF_AsmBooleanOp::~asoF_AsmBooleanOp() = default;

bool asoF_AsmBooleanOp::Run(std::function<void()> const& steps) {
  ContextGuard context;
  cax_PersAttrib_SetContext(0);
  try {
    steps();
  } catch (nex_TextException const& e) {
    cmdC_GetWIP()->Error(e.UserReport());
    return false;
  } catch (omu_KeyErrorException const& e) {
    // A part that the model no longer holds.
    atr_String m("The part ");
    m << e.AsString() << " does not exist.";
    cmdC_GetWIP()->Error(m);
    return false;
  }
  cax_PersAttrib_SetContext(1);
  try {
    UpdateResultantInstanceRegions();
  } catch (nex_TextException const& e) {
    cmdC_GetWIP()->Error(e.UserReport());
    return false;
  }
  return true;
}

bool asoF_AsmBooleanOp::RunMerge(cow_List<cow_String> const& parts, cow_List<gsl_Matrix> const& transforms,
                                 bool keepIntersections, bool mapping, cow_String const& resultantPart,
                                 cow_String const& resultantInstance) {
  Init(cow_String(), parts, keepIntersections, mapping, false, resultantPart, resultantInstance, true);
  return Run([&] {
    CreateToolBodies(transforms);
    int interrupted = 0;
    PerformMerge(interrupted);
    if (interrupted) Fail("The merge operation was unsuccessful.");
    UpdateBlankFeature();
    RegenerateResultantPart();
    MapPartRegions();
  });
}

bool asoF_AsmBooleanOp::RunCut(cow_String const& basePart, gsl_Matrix const& baseTransform,
                               cow_List<cow_String> const& tools, cow_List<gsl_Matrix> const& transforms,
                               bool keepIntersections, bool mapping, cow_String const& resultantPart,
                               cow_String const& resultantInstance) {
  Init(basePart, tools, keepIntersections, mapping, false, resultantPart, resultantInstance, false);
  return Run([&] {
    CreateCutBodies(baseTransform, transforms);
    int interrupted = 0;
    PerformCut(interrupted);
    if (interrupted) Fail("The cut operation was unsuccessful.");
    UpdateBlankFeature();
    RegenerateResultantPart();
    MapPartRegions();
  });
}

void asoF_AsmBooleanOp::ReportLeftOut(char const* message) {
  omu_Varray<int> const& left = bool_->Unmerged();
  if (left.IsEmpty()) return;
  cow_String names;
  for (long i = 0; i < left.Length(); ++i) {
    if (i > 0) names << ", ";
    if (left[i] >= 0 && left[i] < parts_.Length()) names << parts_[left[i]];
  }
  Report(atr_Translate(message, names.Text()));
}

void asoF_AsmBooleanOp::PerformMerge(int& interrupted) {
  asoF_AsmBaseBooleanOp::PerformMerge(interrupted);
  if (!interrupted) ReportLeftOut("The following parts could not be merged:\n %1");
}

void asoF_AsmBooleanOp::PerformCut(int& interrupted) {
  asoF_AsmBaseBooleanOp::PerformCut(interrupted);
  if (!interrupted) ReportLeftOut("The following parts could not be subtracted:\n %1");
}

void asoF_AsmBooleanOp::UpdateBlankFeature() {
  if (!resultant_) {
    atr_String m = atr_Translate("The resultant part %1 does not exist.", resultantPart_.Text());
    NEX_THROW(nex_TextException(m));
  }
  ftr_FeatureList& list = resultant_->GetFeatureList();
  ftr_Feature* first = list.Ids().IsEmpty() ? nullptr : list.Get(list.Ids()[0]);
  auto* blank = first && first->GetFeatureType() == kBlankFeatureType ? dynamic_cast<prtF_Blank*>(first) : nullptr;
  if (!blank) Fail("Original blank feature not found in the resultant part.");
  cax_BODY oldBody = blank->GetBody();
  cax_BODY newBody = bool_->ResultantBody();
  // The result's shapes numbered once for the mapping, the new ids and the
  // maps (the result keeps its shape throughout).
  gml_BodyTables const newShapes(newBody ? newBody->Shape() : TopoDS_Shape());
  gml_BasePersIdMapper mapper(oldBody, newBody, gml_BOOL_MARK, gml_BOOL_PARENTS);
  mapper.MapBodies(newShapes);
  // New ids are numbered on from the blank feature's counters.
  cax_ModOp_Set(blank->GetId());
  int counts[4];
  for (int i = 0; i < 4; ++i) counts[i] = blank->GetLastIdAdded(i);
  cax_ModOp_SetGlobalCounts(counts);
  cax_Modeling_AddPersIds(newBody, newShapes);
  cax_ModOp_GetGlobalCounts(counts);
  for (int i = 0; i < 4; ++i) blank->SetLastIdAdded(i, counts[i]);
  if (mapping_) bool_->PopulateBoolMaps(newShapes);
  bool_->DeleteBoolMarksOnResultant();
  // The blank feature takes the body over and frees its old one.
  blank->SetAcisBody(bool_->TakeResultantBody());
  blank->SetOutOfDate(true);
  cmdC_WIP* wip = cmdC_GetWIP();
  wip->Warning(atr_Translate("\nMapped geometric entities for the part %1", resultantPart_.Text()));
  char const* lines[4] = {
      "  Original Cells( To map: %1, Mapped: %2 ) New Cells( To map: %3, Mapped: %4 )",
      "  Original Faces( To map: %1, Mapped: %2 ) New Faces( To map: %3, Mapped: %4 )",
      "  Original Coedges( To map: %1, Mapped: %2 ) New Coedges( To map: %3, Mapped: %4 )",
      "  Original Vertices( To map: %1, Mapped: %2 ) New Vertices( To map: %3, Mapped: %4 )"};
  for (int k = 0; k < 4; ++k) {
    gml_BasePersIdMapper::Counts const& c = mapper.GetCounts(k);
    wip->Warning(Counted(lines[k], {c.oldToMap, c.oldMapped, c.newToMap, c.newMapped}));
  }
  char const* parents[3] = {"  %1 original cells parent persistent ids mapped to %2 new cells",
                            "  %1 original faces parent persistent ids mapped to %2 new faces",
                            "  %1 original edges parent persistent ids mapped to %2 new edges"};
  bool anyParents = false;
  for (int k = 0; k < 3; ++k) {
    if (mapper.ParentsMapped(k) <= 0) continue;
    anyParents = true;
    wip->Warning(Counted(parents[k], {mapper.ParentsMapped(k), mapper.ParentTargets(k)}));
  }
  if (anyParents) {
    MakeParentBoolMap(mapper);
    updateRegions_ = true;
  }
}

void asoF_AsmBooleanOp::MakeParentBoolMap(gml_BasePersIdMapper const& mapper) {
  auto map = std::make_shared<gml_BoolMap>();
  mapper.FillParentMap(*map);
  parentMaps_.Append(map);
}

void asoF_AsmBooleanOp::RegenerateResultantPart() {
  bas_NewModel* model = bas_Basis::Changing().GetModel(modelName_);
  if (!model || !resultant_->Regenerate(*model))
    NEX_THROW(nex_TextException(atr_Translate("Regenerating %1 part failed.", resultantPart_.Text())));
}

void asoF_AsmBooleanOp::MapPartRegions() {
  cow_List<std::shared_ptr<gml_BoolMap>> const& maps = bool_->BoolMaps();
  if (maps.IsEmpty()) return;
  cow_List<cow_String> mappedNames;
  cow_List<ptoK_RegionPair> pairs;
  cow_Map<cow_String, cow_String> already;
  // One mapper for every map: the target's sets grow by what each brings.
  rgnK_RegionMapper mapper;
  for (std::shared_ptr<gml_BoolMap> const& map : maps) {
    int position = merge_ ? map->BodyIndex() - 1 : -1;
    if (merge_ && (position < 0 || position >= parts_.Length())) continue;
    ptoK_Part const& source = merge_ ? GetPartAtIndex(position) : GetBasePart();
    gml_GeometricModel const* model = merge_ ? GetModelAtIndex(position) : GetBaseModel();
    int id = merge_ ? GetIdAtIndex(position) : GetBaseId();
    cow_String const name = source.GetName();
    if (model)
      mapper.MapRegions(*resultant_, source, *model, id, *map, name, resultantPart_, already);
    else
      mapper.MapRegions(*resultant_, source, *map, name, resultantPart_, already);
    if (already.Contains(name)) continue;
    if (cow_List<rgnC_RegionPair> const* found = mapper.RegionPairs().Find(name)) {
      mappedNames.Append(name);
      for (rgnC_RegionPair const& p : *found) pairs.Append(ptoK_RegionPair(p.first, p.second));
    }
    already.Set(name, name);
  }
  ptoK_MapSectionAssignments(*resultant_, modelName_, pairs);
}

void asoF_AsmBooleanOp::UpdateResultantInstanceRegions() {
  if (!updateRegions_ || !assembly_ || parentMaps_.IsEmpty() || !parentMaps_[0]) return;
  asoF_PartInstance const* instance = ftr_Accessor<asoF_PartInstance>::ConstGet(*assembly_, resultantInstance_, true);
  if (!instance) return;
  // The instance still shows the old result, whose entities its sets
  // number; they are moved onto the result the instance is to show, the
  // regenerated part's model, which it copies entity for entity.
  gml_GeometricModel const* before = brp_ConstGetGM(assembly_->ConstEvaluatedRep(), instance->GetId());
  gml_GeometricModel const* after = resultant_ ? ptoK_ConstGetGM(*resultant_) : nullptr;
  if (!before || !after) return;
  parentMaps_[0]->RecordGiven(*before);
  rgnK_RegionMapper().UpdateInstanceRegions(*assembly_, *parentMaps_[0], instance->GetId(), *after);
}
