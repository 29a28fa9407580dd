#include "mgnK_MeshFragment.h"

#include <memory>
#include <vector>

#include "asoF_PartInstance.h"
#include "asoK_InstanceIntObj.h"
#include "atr_Translate.h"
#include "brp_EntitySeq.h"
#include "brp_GeomSeqIntObj.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "ftr_OwnerId.h"
#include "ftr_PrimaryObject.h"
#include "gdy_CompositeHit.h"
#include "mgnK_MeshCommands.h"
#include "mgt_MeshPartArray.h"
#include "nex_Exception.h"
#include "omu_Arguments.h"
#include "omu_CommandException.h"
#include "omu_PrimTuple.h"
#include "plt_Libraries.h"

namespace {

omu_InterfaceObj::methodTable const noMethods[] = {{nullptr, nullptr}};
omu_InterfaceObj::memberTable const noMembers[] = {{nullptr, nullptr, nullptr}};

omu_ArgDesc const regionArgs[] = {
    {"regions", omu_ARG_ANY, false, "None",
     "cells, faces or edges (on the assembly also instances); none: the whole part or every instance", nullptr,
     "a sequence of cells, faces or edges, an instance, or a tuple of them"},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};

[[noreturn]] void Refuse(cow_String const& text) { NEX_THROW(nex_TextException(atr_String(text.View()))); }

[[noreturn]] void RefuseKind(bool assembly) {
  NEX_THROW(omu_TypeErrorException(atr_Translate(
      assembly ? "The regions must be cells, faces or edges of the assembly's instances, or instances."
               : "The regions must be cells, faces or edges of the part.")));
}

// The picked regions of one part object, by owner (the part's id, or an
// instance's feature id) in the order they were first named.
class RegionReader {
public:
  RegionReader(ftr_PrimaryObject const& object, cow_String const& objectPath)
      : object_(object), path_(objectPath), assembly_(object.IsRootAssembly()) {}

  void Read(omu_Primitive const& value) {
    if (auto const* s = dynamic_cast<brp_EntitySeqIntObj const*>(&value)) {
      for (brp_EntitySeqIntObj::Item const& item : s->Items()) Add(item);
    } else if (auto const* e = dynamic_cast<brp_EntityIntObj const*>(&value)) {
      Add({e->Source(), e->Index()});
    } else if (auto* i = dynamic_cast<asoK_InstanceIntObj const*>(&value); i && assembly_) {
      AddInstance(*i);
    } else if (auto const* t = dynamic_cast<omu_PrimTuple const*>(&value)) {
      for (int k = 0; k < t->Length(); ++k) Read(*t->ItemAt(k));
    } else {
      RefuseKind(assembly_);
    }
  }

  std::vector<mgnK_MeshTarget> Targets() const {
    std::vector<mgnK_MeshTarget> out;
    for (Owner const& o : owners_)
      out.push_back({MeshPartOf(o.id), o.whole ? std::vector<gml_GeometricComponent const*>() : o.components});
    return out;
  }

private:
  struct Owner {
    int id;
    bool whole = false;
    std::vector<gml_GeometricComponent const*> components;
  };

  ftr_FeatureList const& List() const { return object_.ConstGetFeatureList(); }

  Owner& OwnerOf(int id) {
    for (Owner& o : owners_)
      if (o.id == id) return o;
    owners_.push_back({id, false, {}});
    return owners_.back();
  }

  // The handle of an owner; a dependent instance is refused.
  mgt_MeshPart MeshPartOf(int id) const {
    mgt_MeshPart handle(&object_, unsigned(id));
    if (asoF_PartInstance const* instance = handle.ConstGetPartInstance(); instance && instance->IsLightweight()) {
      cow_String text(atr_Translate("The instance '"));
      text << handle.GetName() << atr_Translate("' is dependent: its mesh is the mesh of its part '")
           << instance->GetPartName() << "'.";
      Refuse(text);
    }
    return handle;
  }

  void Add(brp_EntitySeqIntObj::Item const& item) {
    int const kind = item.source->Kind();
    if (kind != gdy_CELL_HIT && kind != gdy_FACE_HIT && kind != gdy_EDGE_HIT) RefuseKind(assembly_);
    cow_String const& instance = item.source->InstanceName();
    if (instance.IsEmpty() == assembly_) RefuseKind(assembly_);
    int const id = assembly_ ? List().GetId(instance) : ftr_OWNER_ID;
    auto const* source = dynamic_cast<brp_GeomSeqSource const*>(item.source.get());
    gml_GeometricModel const* model = id > 0 ? brp_ConstGetGM(List().ConstEvaluatedRep(), id) : nullptr;
    // A region stands for an entity of the geometry the object holds now.
    if (!source || !model || source->Model() != model)
      Refuse(cow_String(atr_Translate("The regions must be entities of the present geometry of ")) << path_ << ".");
    gml_GeometricComponent const* gc = model->GetComponent(brp_GmlKindOf(kind), item.index + 1);
    if (!gc) RefuseKind(assembly_);
    // An edge is meshed through its first coedge; a wire edge has none.
    if (gc->Kind() == gml_EdgeKind) {
      auto const* edge = static_cast<gml_EdgeGI const*>(gc);
      if (!edge->Coedges().empty()) gc = edge->Coedges().front();
    }
    OwnerOf(id).components.push_back(gc);
  }

  void AddInstance(asoK_InstanceIntObj const& i) {
    std::unique_ptr<omu_Primitive> name(const_cast<asoK_InstanceIntObj&>(i).GetName());
    auto const* text = dynamic_cast<omu_PrimString const*>(name.get());
    std::string const path = i.BaseShortcut().PythonPath().Std();
    std::string const prefix = path_.Std() + ".instances[";
    int const id = text ? List().GetId(text->Value()) : 0;
    if (id <= 0 || path.compare(0, prefix.size(), prefix) != 0)
      Refuse(cow_String(atr_Translate("The regions must be instances of ")) << path_ << ".");
    OwnerOf(id).whole = true;
  }

  ftr_PrimaryObject const& object_;
  cow_String path_;
  bool assembly_;
  std::vector<Owner> owners_;
};

// The targets of a call: the regions given, else the part or every
// independent instance.
std::vector<mgnK_MeshTarget> Targets(ftr_PrimaryObject const& object, cow_String const& path, omu_Arguments& args,
                                     bool generating) {
  omu_Primitive const* regions = args.Value("regions");
  if (regions && !dynamic_cast<omu_PrimNone const*>(regions)) {
    RegionReader reader(object, path);
    reader.Read(*regions);
    std::vector<mgnK_MeshTarget> targets = reader.Targets();
    if (targets.empty() && generating) Refuse(cow_String(atr_Translate("No regions to mesh were given.")));
    return targets;
  }
  std::vector<mgnK_MeshTarget> targets;
  mgt_MeshPartArray parts(&object, true);
  for (int i = 0; i < parts.Count(); ++i)
    if (!parts.ConstGet(i).IsLightweightInstance()) targets.push_back({parts.ConstGet(i), {}});
  if (targets.empty() && generating && object.IsRootAssembly())
    Refuse(cow_String(atr_Translate("There is no independent instance to mesh in ")) << path << ".");
  return targets;
}

}  // namespace

omu_InterfaceObj::methodTable const mgnK_MeshFragment::methods[] = {
    {"generateMesh", OMU_METHOD(mgnK_MeshFragment, GenerateMesh), 0, regionArgs,
     "Meshes the whole part or every independent instance, or the given regions."},
    {"deleteMesh", OMU_METHOD(mgnK_MeshFragment, DeleteMesh), 0, regionArgs,
     "Deletes the mesh of the whole part or of every independent instance, or of the given regions."},
    {nullptr, nullptr}};

mgnK_MeshFragment::mgnK_MeshFragment() { DescribeType("mgnK_MeshFragment", methods, noMembers, noMethods, noMembers); }

omu_Owned mgnK_MeshFragment::GenerateMesh(omu_Arguments& args) {
  auto* object = PrimaryObjectAs<ftr_PrimaryObject>();
  if (!object) NEX_THROW(nex_TextException(atr_Translate("There is no part to mesh.")));
  mgnK_GenerateMesh(Targets(*object, PrimaryObjShortcut().PythonPath(), args, true));
  return nullptr;
}

omu_Owned mgnK_MeshFragment::DeleteMesh(omu_Arguments& args) {
  auto* object = PrimaryObjectAs<ftr_PrimaryObject>();
  if (!object) NEX_THROW(nex_TextException(atr_Translate("There is no part whose mesh to delete.")));
  mgnK_DeleteMesh(Targets(*object, PrimaryObjShortcut().PythonPath(), args, false));
  return nullptr;
}

namespace {
// The fragment comes up with the modules' library.
plt_LibraryObject<mgnK_MeshFragment> const libraryObject("CAE_Module");
}  // namespace
