#include "vtcK_VirtualTopoFragment.h"

#include "atr_Translate.h"
#include "ftr_FeatureList.h"
#include "ftr_PrimaryObject.h"
#include "gdy_HitRecordList.h"
#include "nex_Exception.h"
#include "omu_Arguments.h"
#include "omu_PrimTuple.h"
#include "rgnK_RegionArgs.h"
#include "asoK_InstanceIntObj.h"
#include "omu_ArgumentReader.h"
#include "brp_GeomSeqIntObj.h"
#include "brp_HitRecord.h"
#include "ftr_EvaluatedModels.h"
#include "gml_GeometricModel.h"
#include "mgt_MeshPart.h"
#include "vtcK_AutoVirtualTopoMgr.h"
#include "vtcK_LabelMap.h"
#include "vtcK_RestoreIgnoredGCsMgr.h"
#include "vtp_VirtualTopology.h"
#include "vtcK_VirtualTopoMgr.h"

namespace {
omu_ArgDesc const entityArgs[] = {
    {"entities", omu_ARG_SEQUENCE, true, nullptr, "the vertices and edges, or regions holding them", "",
     "a sequence of geometry or a tuple of geometry and regions"},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
omu_ArgDesc const restoreArgs[] = {
    {"entities", omu_ARG_SEQUENCE, true, nullptr, "the entities that host ignored entities, or regions holding them",
     "", "a sequence of geometry or a tuple of geometry and regions"},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};

// By keyword only: the switches stay required between optional thresholds.
constexpr omu_ArgDesc Switch(char const* keyword, char const* what) {
  return {keyword, omu_ARG_BOOL, true, nullptr, what, nullptr, nullptr, omu_BY_KEYWORD};
}
constexpr omu_ArgDesc Value(char const* keyword, char const* fallback, char const* what) {
  return {keyword, omu_ARG_FLOAT, false, fallback, what, nullptr, nullptr, omu_BY_KEYWORD};
}
omu_ArgDesc const autoArgs[] = {
    {"regions", omu_ARG_ANY, false, "None", "part instances or faces (default: the whole part or every instance)",
     nullptr, nullptr, omu_BY_KEYWORD},
    Switch("mergeShortEdges", "treat short edges"),
    Value("shortEdgeThreshold", "0.1", "edges shorter than this are short"),
    Switch("mergeSmallFaces", "treat small faces"),
    Value("smallFaceAreaThreshold", "1.0", "faces of a smaller area are small"),
    Switch("mergeSliverFaces", "treat sliver faces"),
    Value("faceAspectRatioThreshold", "10.0", "faces of a larger aspect ratio are slivers"),
    Switch("mergeSmallAngleFaces", "treat faces with small corner angles"),
    Value("smallFaceCornerAngleThreshold", "10.0", "degrees: faces with a corner angle below this"),
    Switch("ignoreRedundantEntities", "ignore redundant vertices and edges"),
    Value("cornerAngleTolerance", "30.0", "degrees: the corner-angle tolerance"),
    Switch("applyBlendControls", "treat blend faces"),
    Value("blendSubtendedAngleTolerance", "6.0", "degrees: blends subtending more than this"),
    Value("blendRadiusTolerance", "1.0", "blends of a smaller radius"),
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};

omu_InterfaceObj::memberTable const noMembers[] = {{nullptr, nullptr, nullptr}};
omu_InterfaceObj::methodTable const noMethods[] = {{nullptr, nullptr}};

[[noreturn]] void Refuse(char const* key) {
  NEX_THROW(nex_TextException(vtcK_LabelMap::Text(key)));
}
}  // namespace

omu_InterfaceObj::methodTable const vtcK_VirtualTopoFragment::methods[] = {
    {"ignoreEntity", OMU_METHOD(vtcK_VirtualTopoFragment, IgnoreEntity), 0, entityArgs,
     "Ignores the vertices and edges during meshing: a feature makes them soft."},
    {"restoreIgnoredEntity", OMU_METHOD(vtcK_VirtualTopoFragment, RestoreIgnoredEntity), 0, restoreArgs,
     "Restores the ignored entities that the given entities host."},
    {"createVirtualTopology", OMU_METHOD(vtcK_VirtualTopoFragment, CreateVirtualTopology), 0, autoArgs,
     "Ignores short edges, small, sliver and small-angle faces, redundant entities and blend boundaries during "
     "meshing: an automatic feature makes them soft."},
    {"_previewCreateVirtualTopology", OMU_METHOD(vtcK_VirtualTopoFragment, PreviewCreateVirtualTopology), 0,
     omu_NoArguments, "Searches with the automatic manager that the preview cache holds."},
    {nullptr, nullptr}};

vtcK_VirtualTopoFragment::vtcK_VirtualTopoFragment() {
  DescribeType("vtcK_VirtualTopoFragment", methods, noMembers, noMethods, noMembers);
}

vtcK_VirtualTopoFragment::vtcK_VirtualTopoFragment(vtcK_VirtualTopoFragment const& o)
    : ftr_PrimaryObjFragment(o), object_(o.object_), list_(o.list_), rep_(o.rep_) {
  DescribeType("vtcK_VirtualTopoFragment", methods, noMembers, noMethods, noMembers);
}

void vtcK_VirtualTopoFragment::TakeObject() {
  object_ = PrimaryObjectAs<ftr_PrimaryObject>();
  list_ = object_ ? &object_->GetFeatureList() : nullptr;
  if (!list_) Refuse("vtcK_NoFeatureList");
  rep_ = &list_->ConstEvaluatedRep();
  if (rep_->Count() == 0) Refuse("vtcK_NoLastFeature");
}

omu_PrimTuple vtcK_VirtualTopoFragment::Picks(omu_Arguments const& args, char const* keyword) {
  omu_Primitive* value = args.Value(keyword);
  omu_PrimTuple picks;
  if (auto const* tuple = dynamic_cast<omu_PrimTuple const*>(value))
    picks = *tuple;
  else if (value && value->TypeString() != "None")
    picks.Put(*value);  // one sequence object
  return picks;
}

bool vtcK_VirtualTopoFragment::Prepare(omu_Arguments& args, gdy_HitRecordList& hits) {
  TakeObject();
  omu_PrimTuple picks = Picks(args, "entities");
  if (picks.Length() == 0) return false;
  picks.Begin();
  // Parts and the assembly alike: an entity of another object, or of an
  // instance the assembly does not hold, is refused before anything changes.
  if (object_->PrimaryObjectKind() == ftr_ROOT_ASSEMBLY_KIND || object_->PrimaryObjectKind() == ftr_PART_KIND)
    rgnK_GetHitRecArray(*object_, picks, hits);
  return !hits.IsEmpty();
}

omu_Owned vtcK_VirtualTopoFragment::IgnoreEntity(omu_Arguments& args) {
  gdy_HitRecordList hits;
  if (!Prepare(args, hits)) return nullptr;
  vtcK_VirtualTopoMgr manager(object_, hits, 50);
  manager.PreGenerate();
  manager.CreateSoftenFeature();
  manager.PostGenerate();
  return nullptr;
}

omu_Owned vtcK_VirtualTopoFragment::RestoreIgnoredEntity(omu_Arguments& args) {
  gdy_HitRecordList hits;
  if (!Prepare(args, hits)) return nullptr;
  // Scripts name entities as the model holds them: those that are soft now
  // count as picked among the ignored ones.
  gdy_HitRecordList ignored;
  for (gdy_HitRecord const& h : hits) {
    auto const* r = dynamic_cast<brp_HitRecord const*>(&h);
    int const kind = r ? brp_GmlKindOf(brp_HitRecord::KindOf(r->EntityType())) : 0;
    gml_GeometricModel const* model = kind ? brp_ConstGetGM(*rep_, r->InstanceId()) : nullptr;
    int feature = 0;
    if (!model || !gml_IsSoftVirtTopo(model->GetComponent(kind, r->EntityNumber()), feature)) continue;
    auto copy = std::make_unique<brp_HitRecord>(*r);
    copy->Context().ignored = true;
    ignored.Add(std::move(copy));
  }
  vtcK_RestoreIgnoredGCsMgr manager(object_, ignored);
  manager.PreGenerate();
  manager.CreateRestoreFeature();
  manager.PostGenerate();
  return nullptr;
}

omu_Owned vtcK_VirtualTopoFragment::CreateVirtualTopology(omu_Arguments& args) {
  TakeObject();
  vtp_AutoVirtualTopoOptions o;
  o.removeShortEdges = args.Flag("mergeShortEdges");
  o.removeSmallFaces = args.Flag("mergeSmallFaces");
  o.removeSliverFaces = args.Flag("mergeSliverFaces");
  o.removeSmallAngleFaces = args.Flag("mergeSmallAngleFaces");
  o.removeRedundantEnts = args.Flag("ignoreRedundantEntities");
  o.applyBlendControls = args.Flag("applyBlendControls");
  o.shortEdgeThreshold = args.Real("shortEdgeThreshold", 0.1);
  o.smallFaceThreshold = args.Real("smallFaceAreaThreshold", 1.0);
  o.sliverFaceThreshold = args.Real("faceAspectRatioThreshold", 10.0);
  o.smallFaceAngleThreshold = args.Real("smallFaceCornerAngleThreshold", 10.0);
  o.cornerAngleTol = args.Real("cornerAngleTolerance", 30.0);
  o.blendAngleTol = args.Real("blendSubtendedAngleTolerance", 6.0);
  o.blendRadiusTol = args.Real("blendRadiusTolerance", 1.0);

  // Regions: instances (each a mesh part), or geometry whose faces count.
  omu_PrimTuple picks = Picks(args, "regions");
  mgt_MeshPartArray parts;
  cow_List<gml_InstanceGC> faces;
  bool const assembly = object_->PrimaryObjectKind() == ftr_ROOT_ASSEMBLY_KIND;
  gdy_HitRecordList hits;
  omu_PrimTuple geometry;
  for (int i = 0; i < picks.Length(); ++i) {
    omu_Primitive* item = picks.ItemAt(i);
    if (auto* instance = dynamic_cast<asoK_InstanceIntObj*>(item)) {
      std::unique_ptr<omu_Primitive> name(instance->GetName());
      int id = assembly && name ? list_->GetId(name->AsString(1)) : 0;
      if (id <= 0) {
        atr_String text("The instance ");
        text << (name ? name->AsString(1) : cow_String()) << " is not a part instance of the assembly.";
        NEX_THROW(nex_TextException(text));
      }
      parts.Add(mgt_MeshPart(object_, unsigned(id)));
    } else if (item) {
      geometry.Put(*item);
    }
  }
  if (geometry.Length() > 0) {
    geometry.Begin();
    rgnK_GetHitRecArray(*object_, geometry, hits);
    for (gdy_HitRecord const& h : hits) {
      auto const* r = dynamic_cast<brp_HitRecord const*>(&h);
      if (!r || r->EntityType() != brp_HitRecord::brp_FACE) continue;
      gml_GeometricModel const* model = brp_ConstGetGM(*rep_, r->InstanceId());
      if (gml_GeometricComponent* face = model ? model->GetComponent(gml_FaceKind, r->EntityNumber()) : nullptr)
        faces.Append(gml_InstanceGC(r->InstanceId(), face));
    }
  }
  std::unique_ptr<vtcK_AutoVirtualTopoMgr> manager;
  if (picks.Length() == 0)
    manager = std::make_unique<vtcK_AutoVirtualTopoMgr>(object_, mgt_MeshPartArray(object_, true), o);
  else if (!parts.IsEmpty())
    manager = std::make_unique<vtcK_AutoVirtualTopoMgr>(object_, parts, o);
  else
    manager = std::make_unique<vtcK_AutoVirtualTopoMgr>(object_, faces, o);
  manager->PreGenerate();
  manager->BuildAutoVirtualTopoFeature();
  manager->PostGenerate();
  return nullptr;
}

omu_Owned vtcK_VirtualTopoFragment::PreviewCreateVirtualTopology(omu_Arguments&) {
  vtcK_AutoVirtualTopoCache* cache = omi_Singleton<vtcK_AutoVirtualTopoCache>::Instance();
  vtcK_AutoVirtualTopoMgr* manager = cache->Manager();
  if (!manager) return nullptr;
  // A search that fails marks the preview failed; the procedure shows nothing.
  try {
    manager->IdentifyEntitiesToSoften();
  } catch (std::exception const&) {
    cache->previewFailed = true;
  }
  return nullptr;
}
