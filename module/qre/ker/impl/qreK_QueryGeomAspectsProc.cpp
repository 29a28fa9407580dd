#include "qreK_QueryGeomAspectsProc.h"

#include <cstdio>
#include <string>

#include "asoF_Instance.h"
#include "bas_Mdb.h"
#include "cax_Body.h"
#include "cax_PersAttrib.h"
#include "cmdC_WIP.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "ftr_PrimaryObject.h"
#include "gdy_CompositeHit.h"
#include "gdy_Scene.h"
#include "gml_GeometricModel.h"
#include "gsl_Util.h"
#include "mgt_MeshPart.h"
#include "modC_Step.h"
#include "omu_Arguments.h"
#include "omu_PrimTuple.h"
#include "psl_PickStep.h"
#include "qreK_CommandObj.h"
#include "qreK_LabelMap.h"
#include "ftr_Feature.h"
#include "rgnK_CommandObj.h"

namespace {
constexpr int kAssemblyKind = 128;
constexpr double kPi = 3.141592653589793;
atr_String const kNoGeometry("The part or assembly instance contains no geometry.");

char const* KindWord(int kind, bool plural) {
  switch (kind) {
    case gml_VertexKind: return plural ? "vertices" : "vertex";
    case gml_EdgeKind: return plural ? "edges" : "edge";
    case gml_FaceKind: return plural ? "faces" : "face";
    default: return "";
  }
}

// "\n1 invalid face was found and highlighted." or "\n3 invalid entities
// (2 faces, 1 vertex) were found and highlighted.", the kinds in `order`.
atr_String CountMessage(char const* adjective, qreK_Components const& found, std::vector<int> const& order) {
  char buffer[256];
  if (found.size() == 1) {
    std::snprintf(buffer, sizeof buffer, "\n1 %s %s was found and highlighted.", adjective,
                  KindWord(found[0]->Kind(), false));
    return atr_String(buffer);
  }
  std::string list;
  for (int kind : order) {
    int n = 0;
    for (gml_GeometricComponent const* c : found) n += c->Kind() == kind ? 1 : 0;
    if (n == 0) continue;
    if (!list.empty()) list += ", ";
    list += std::to_string(n) + " " + KindWord(kind, n != 1);
  }
  std::snprintf(buffer, sizeof buffer, "\n%d %s entities (%s) were found and highlighted.", int(found.size()),
                adjective, list.c_str());
  return atr_String(buffer);
}

atr_String Counted(char const* format, std::size_t n) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, format, int(n));
  return atr_String(buffer);
}

template <class T>
void Append(qreK_Components& found, std::vector<T*> const& list) {
  for (T* c : list) found.push_back(c);
}
}  // namespace

qreK_QueryGeomAspectsProc::qreK_QueryGeomAspectsProc()
    : preReq_(omu_PrimType(omu_ObjectToDisplayTypeEnm(1)), true, this) {}

qreK_QueryGeomAspectsProc::~qreK_QueryGeomAspectsProc() = default;

void qreK_QueryGeomAspectsProc::ShowError(atr_String const& message, int id) {
  ExecuteStep(std::make_unique<modC_ErrorStep>(this, "modG_ErrorForm", message, id));
}

void qreK_QueryGeomAspectsProc::Start(omu_Primitive const*) {
  gdy_Scene* scene = gcu_GetCurrentScene(false);
  object_ = scene ? scene->PrimaryObject() : nullptr;
  if (!object_) {
    EndMode();
    return;
  }
  ftr_FeatureList const& list = object_->ConstGetFeatureList();
  if (object_->PrimaryObjectKind() != kAssemblyKind) {
    if (!brp_ConstGetGM(list.ConstEvaluatedRep(), int(ftr_OWNER_ID))) {
      ShowError(kNoGeometry);
      return;
    }
    ShowDialog();
    return;
  }
  cow_List<int> const active = ftr_Accessor<asoF_Instance>::GetActiveIds(list);
  if (active.IsEmpty()) {
    ShowError(atr_String("The assembly does not contain any part instances."));
  } else if (active.Length() == 1) {
    instance_ = unsigned(active[0]);
    ShowDialog();
  } else {
    auto pick = std::make_unique<psl_BasicPickStep>(this, scene->GetGdyEditor(), PICK_STEP, true);
    pick->SetPickOne(true);
    pick->SetPickBodies(true);
    pick->setPrompt(atr_String("Select the part instance to be queried"));
    ExecuteStep(std::move(pick));
  }
}

void qreK_QueryGeomAspectsProc::ShowDialog() {
  int kind = 2;
  if (object_->PrimaryObjectKind() == kAssemblyKind)
    kind = mgt_MeshPart(object_, instance_).IsLightweightInstance() ? 0 : 1;
  auto values = std::make_shared<omu_PrimTuple>(1);
  values->Put(kind);
  auto dialog = std::make_unique<modC_DialogStep>("qreG_QueryGeomAspectsForm", values, DIALOG_STEP, this);
  dialog->setPrompt(atr_String("Select a geometry diagnostic tool"));
  ExecuteStep(std::move(dialog));
}

void qreK_QueryGeomAspectsProc::ReadSettings(modC_DialogStep const& dialog) {
  std::shared_ptr<omu_PrimTuple const> const& t = dialog.GetValues();
  for (int i = 0; i < CHECK_COUNT; ++i) {
    auto const* s = t && i < t->Length() ? dynamic_cast<omu_PrimNumber const*>(t->ItemAt(i)) : nullptr;
    auto const* v =
        t && CHECK_COUNT + i < t->Length() ? dynamic_cast<omu_PrimNumber const*>(t->ItemAt(CHECK_COUNT + i)) : nullptr;
    switches_[std::size_t(i)] = s ? int(s->AsInteger()) : 0;
    values_[std::size_t(i)] = v ? v->AsDouble() : 0.0;
  }
}

void qreK_QueryGeomAspectsProc::ValueChangedHook(modC_Step* step) {
  if (step->StepId() != DIALOG_STEP) return;
  qreK_ClearHighlightedGeometry();
  ReadSettings(static_cast<modC_DialogStep const&>(*step));
  if (RunChecks(switches_, values_) || switches_[INVALID] != 1 || !object_) return;
  char const* word = object_->PrimaryObjectKind() == kAssemblyKind ? "instance's" : "part's";
  char buffer[1024];
  if (validBefore_ && !validAfter_ && switches_[FULL_CHECK] == 1 && values_[INVALID] == 1.0) {
    std::snprintf(buffer, sizeof buffer,
                  "The geometry has become invalid.\n\nDo you want to ignore the %s invalidity?", word);
    auto warning = std::make_unique<modC_WarningStep>(this, VALIDITY_STEP, atr_String(buffer));
    ExecuteStep(std::move(warning));
  } else if (values_[INVALID] == 2.0 && !validAfter_) {
    std::snprintf(buffer, sizeof buffer,
                  "The query was done using the \"Errors and Warnings\" setting.\nThis query highlights entities "
                  "which report warnings\nin ACIS in addition to invalid entities. \n\nShape feature creation, "
                  "partitioning, and the other meshing \nfunctions may fail on such geometry.\n\nTo query the %s "
                  "validity, use the \"Errors\" setting.",
                  word);
    ShowError(atr_String(buffer), NOTICE_STEP);
  }
}

bool qreK_QueryGeomAspectsProc::RunChecks(std::array<int, CHECK_COUNT> const& on,
                                          std::array<double, CHECK_COUNT> const& value) {
  found_.clear();
  gml_GeometricModel const* model =
      object_ ? brp_ConstGetGM(object_->ConstGetFeatureList().ConstEvaluatedRep(), int(instance_)) : nullptr;
  if (!model) {
    ShowError(kNoGeometry);
    return false;
  }
  bool const isPart = object_->PrimaryObjectKind() != kAssemblyKind;
  atr_String first = qreK_LabelMap::LabelString(isPart ? "qreK_CHECK_PART" : "qreK_CHECK_INSTANCE");
  atr_String second = qreK_LabelMap::LabelString(isPart ? "qreK_CHECK_GEOM_PART" : "qreK_CHECK_GEOM_INSTANCE");
  if (isPart) {
    cow_String const& name = sesK_SessionState::Instance().CurrentObjectName();
    first.ReplaceNonTranslated("%s", name.Text());
    second.ReplaceNonTranslated("%s", name.Text());
  }
  validBefore_ = validAfter_ = model->GetCaxBodyStatus() != 0;
  cmdC_WIP* wip = cmdC_GetWIP();
  wip->ProcessStart();
  auto none = [&](atr_String const& heading, atr_String const& text) {
    atr_String m = heading;
    m += text;
    wip->Display(m);
  };
  auto label = [](char const* key) { return qreK_LabelMap::LabelString(key); };
  bool interrupted = false, gone = false;
  // Each check runs with the user's interruption enabled.
  auto run = [&](char const* milestone, auto&& check) {
    if (interrupted || gone) return;
    if (milestone) wip->Milestone(atr_String(milestone));
    cax_SetInterrupted(0);
    check();
    interrupted = cax_Interrupted() || wip->Interrupted();
    if (gone) interrupted = true;
  };
  bool const full = on[FULL_CHECK] == 1 && value[INVALID] == 1.0;
  if (on[INVALID] == 1)
    run(full ? nullptr : "Checking geometry for invalid entities...", [&] {
      qreK_Components invalid;
      if (full) {
        // The host checks the body; its answer fills the module's list,
        // which is set only while the command runs (also when it raises).
        struct Listening {
          explicit Listening(qreK_Components* list) { qreK_SetInvalidEntsList(list); }
          ~Listening() { qreK_SetInvalidEntsList(nullptr); }
        } listening(&invalid);
        SendOnChecked("checkGeometry", omu_Arguments());
        // A command may replace the object and its results: read them again.
        RefreshObject();
        model = object_ ? brp_ConstGetGM(object_->ConstGetFeatureList().ConstEvaluatedRep(), int(instance_)) : nullptr;
        if (!model) {
          gone = true;
          return;
        }
      } else {
        std::vector<gml_GeometricComponent*> list;
        model->GetInvalidEntityList(list, false, value[INVALID] == 2.0 ? 70 : 0, false);
        invalid.assign(list.begin(), list.end());
      }
      if (invalid.empty()) {
        none(first, label("qreK_CHECK_NO_INVALID"));
        validAfter_ = true;
        return;
      }
      validAfter_ = false;
      if (value[INVALID] == 1.0) {
        atr_String m = first;
        m += qreK_LabelMap::LabelString("qreK_CHECK_VAL_WARN");
        cax_Body body(model->Body());
        if (cax_Body_CheckOverlappingVertices(&body) == 1)
          m += atr_String(
              "\nSelecting \"Tools->Geometry Repair->Part->Convert to Precise\"\nmay improve the part geometry by "
              "fixing the invalid vertices.\n\n");
        wip->Display(m);
      }
      wip->Verbose(CountMessage("invalid", invalid, {gml_FaceKind, gml_EdgeKind, gml_VertexKind}));
      found_.insert(found_.end(), invalid.begin(), invalid.end());
    });
  if (on[IMPRECISE] == 1)
    run("Checking geometry for imprecise entities...", [&] {
      std::vector<gml_GeometricComponent*> list = value[IMPRECISE] == gsl_Util::DistanceResolution()
                                                      ? model->GetTolerantEntityList()
                                                      : model->GetTolerantToValueEntityList(value[IMPRECISE]);
      if (list.empty()) return none(second, label("qreK_CHECK_NO_IMPRECISE"));
      qreK_Components imprecise(list.begin(), list.end());
      wip->Verbose(CountMessage("imprecise", imprecise, {gml_EdgeKind, gml_VertexKind}));
      Append(found_, list);
    });
  auto simple = [&](auto const& list, atr_String const& nothing, char const* format) {
    if (list.empty()) return none(second, nothing);
    wip->Verbose(Counted(format, list.size()));
    Append(found_, list);
  };
  if (on[FREE_EDGES] == 1)
    run("Checking geometry for free edges...", [&] {
      simple(model->GetFreeEdgeEntityList(), label("qreK_CHECK_NO_FREE_EDGE"),
             "\n%d free edges were found and highlighted.");
    });
  if (on[SHORT_EDGES] == 1)
    run("Checking geometry for short edges...", [&] {
      simple(model->GetShortEdgeEntityList(value[SHORT_EDGES]), label("qreK_CHECK_NO_SHORT_EDGE"),
             "\n%d short edges were found and highlighted.");
    });
  if (on[SMALL_FACES] == 1)
    run("Checking geometry for small faces...", [&] {
      simple(model->GetMinAreaFaceEntityList(value[SMALL_FACES]), label("qreK_CHECK_NO_SMALL_FACE"),
             "\n%d small faces were found and highlighted.");
    });
  if (on[SMALL_ANGLES] == 1)
    run("Checking geometry for faces with small corner angle...", [&] {
      simple(model->GetMinAngleEdgeFaceList(value[SMALL_ANGLES] * kPi / 180.0), label("qreK_CHECK_NO_SMALL_ANGLE"),
             "\n%d faces with face corner angle less than\nthe specified angle were found and highlighted.");
    });
  if (on[SOLID_CELLS] == 1)
    run("Checking geometry for solid cells...", [&] {
      simple(model->GetSolidCells(), atr_String("has no solid cells."), "\n%d solid cells were found and highlighted.");
    });
  if (on[SHELL_FACES] == 1)
    run("Checking geometry for shell faces...", [&] {
      simple(model->GetShellFaces(), atr_String("has no shell faces."), "\n%d shell faces were found and highlighted.");
    });
  if (on[WIRE_EDGES] == 1)
    run("Checking geometry for wire edges...", [&] {
      simple(model->GetWireCoedges(), atr_String("has no wire edges."), "\n%d wire edges were found and highlighted.");
    });
  wip->ProcessComplete();
  if (!interrupted && !found_.empty()) qreK_Highlight(found_, instance_);
  return interrupted;
}

void qreK_QueryGeomAspectsProc::RefreshObject() {
  gdy_Scene* scene = gcu_GetCurrentScene(false);
  object_ = scene ? scene->PrimaryObject() : nullptr;
}

void qreK_QueryGeomAspectsProc::SendOnChecked(cow_String const& method, omu_Arguments const& args) {
  qreK_CommandObj writer;
  if (!writer.Bind()) return;
  if (object_->PrimaryObjectKind() != kAssemblyKind) {
    writer.IssueCall(method, args);
    return;
  }
  ftr_Feature const* instance = object_->ConstGetFeatureList().ConstGet(int(instance_));
  if (instance) writer.InstanceCall(instance->GetName(), method, args);
}

void qreK_QueryGeomAspectsProc::CreateSet(cow_String const& name) {
  if (found_.empty()) {
    ShowError(atr_String("There is no geometry to place in this set"));
    return;
  }
  setCreated_ = true;
  gdy_CompositeHitSet hits;
  for (gml_GeometricComponent const* c : found_) {
    gdy_CompositeHitCTX ctx(1, 1000, c->Kind() == gml_VertexKind ? gdy_VERTEX_HIT
                                     : c->Kind() == gml_EdgeKind ? gdy_EDGE_HIT
                                     : c->Kind() == gml_FaceKind ? gdy_FACE_HIT
                                                                 : gdy_CELL_HIT,
                            gdy_NO_SIDE, int(instance_));
    hits.AddHit(ctx, c->GetGCIndex());
  }
  rgnK_CommandObj writer;
  writer.GeometrySet(name, &hits);
}

void qreK_QueryGeomAspectsProc::CancelHook() { qreK_ClearHighlightedGeometry(); }

void qreK_QueryGeomAspectsProc::StepDoneHook(modC_Step* step) {
  switch (step->StepId()) {
    case DIALOG_STEP:
    case ERROR_STEP:
      if (setCreated_) {
        setCreated_ = false;
        return;
      }
      qreK_ClearHighlightedGeometry();
      EndMode();
      return;
    case PICK_STEP: {
      gdy_CompositeHitSet const& hits = *static_cast<modC_PickStep*>(step)->ConstPickHitSet();
      if (hits.NumCompositeHits() > 0) instance_ = unsigned(hits.GetCompositeHit(0)->InstanceId());
      static_cast<modC_PickStep*>(step)->Highlight(false);
      ShowDialog();
      return;
    }
    case VALIDITY_STEP:
      if (static_cast<modC_WarningStep*>(step)->Confirmed()) {
        omu_Arguments args;
        args.Put(true, "geometryValidity");
        SendOnChecked("setValues", args);
        RefreshObject();
      }
      ClearStepStk();
      ShowDialog();
      return;
    case NOTICE_STEP:
      ClearStepStk();
      ShowDialog();
      return;
    default:
      EndMode();
  }
}
