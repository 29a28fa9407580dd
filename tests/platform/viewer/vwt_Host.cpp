#include "vwt_Host.h"

#include <memory>

#include "bas_Mdb.h"
#include "bas_PartHost.h"
#include "brp_EntitySeq.h"
#include "brp_HitRecord.h"
#include "brp_SeqFragment.h"
#include "cmdC_WIP.h"
#include "ftr_EvaluatedModels.h"
#include "gcu_GeomCommandObj.h"
#include "gdy_CommandSequence.h"
#include "gdy_Scene.h"
#include "mmgK_ModeFactory.h"
#include "modC_ModeFactory.h"
#include "modC_Step.h"
#include "omu_CommandException.h"
#include "omu_DictIntObjABC.h"
#include "omu_Fragment.h"
#include "pyo_Root.h"
#include "sesC_JournalOptions.h"
#include "tst_Model.h"
#include "tst_Region.h"

std::vector<vwt_Mark>& vwt_Marks() {
  static std::vector<vwt_Mark> marks;
  return marks;
}

namespace {

int refPoints[2] = {0, 0};
int instances[2] = {0, 0};

bool Check(bool ok) {
  if (!ok) NEX_THROW(nex_TextException(atr_String("The test model could not be built")));
  return ok;
}

ftr_PrimaryObject* CurrentObject(cow_String const& model, cow_String const& part) {
  // The host reads the current database; only the Fragments' methods change
  // it, through a working copy.
  bas_NewModel const* m = bas_Basis::Current().ConstGetModel(model);
  if (!m) return nullptr;
  ftr_PrimaryObject const* p = part.IsEmpty() ? &m->ConstGetRootAssembly() : m->ConstGetPart(part);
  return const_cast<ftr_PrimaryObject*>(p);
}

omu_Shortcut Term(char const* text) { return omu_Shortcut(omu_SimpleTermShortcutImpl(cow_String(text))); }
omu_Shortcut Member(omu_Shortcut const& parent, char const* name) {
  return omu_Shortcut(omu_SimpleMemShortcutImpl(parent, cow_String(name)));
}
omu_Shortcut Entry(omu_Shortcut const& parent, cow_String const& key) {
  return omu_Shortcut(omu_SimpleDictShortcutImpl(parent, key));
}
omu_Shortcut ModelPath(cow_String const& model) { return Entry(Member(Term("mdb"), "models"), model); }

// mdb.models[m].parts[p] and mdb.models[m].rootAssembly: their methods and
// members come from the Fragments; the assembly adds "instances".
class vwt_PrimaryIntObj : public omu_InterfaceObj {
public:
  vwt_PrimaryIntObj(cow_String const& model, cow_String const& part) : model_(model), part_(part) {
    DescribeType(part.IsEmpty() ? "Assembly" : "Part", nullptr, nullptr);
    SetShortcut(part.IsEmpty() ? Member(ModelPath(model), "rootAssembly") : Entry(Member(ModelPath(model), "parts"), part));
  }
  omu_Owned Copy() const override { return std::make_unique<vwt_PrimaryIntObj>(*this); }
  bool IsMethod(cow_String const& name) const override {
    for (auto* f : omu_Fragment<ftr_PrimaryIntObj>::Fragments())
      if (f->IsMethod(name)) return true;
    return false;
  }
  omu_Owned CallMethod(cow_String const& name, omu_Arguments& args, bool& found) override {
    return ftr_PrimaryObjFragment::Dispatch(Object(), Shortcut(), name, args, found);
  }
  bool IsMember(cow_String const& name) const override {
    return (part_.IsEmpty() && name == "instances") || ftr_PrimaryObjFragment::FragmentMemberList().Contains(name);
  }
  omu_Owned GetMember(cow_String const& name, bool& found) override;
  cow_List<cow_String> MemberList() const override {
    cow_List<cow_String> names = ftr_PrimaryObjFragment::FragmentMemberList();
    if (part_.IsEmpty()) names.Append(cow_String("instances"));
    return names;
  }
  cow_List<cow_String> MethodList() const override {
    return ftr_PrimaryObjFragment::FragmentMethodList(Object(), Shortcut());
  }

private:
  ftr_PrimaryObject* Object() const {
    ftr_PrimaryObject* p = CurrentObject(model_, part_);
    if (!p) NEX_THROW(omu_KeyErrorException(atr_String(part_)));
    return p;
  }
  bas_Shortcut<ftr_PrimaryObject> Shortcut() const { return bas_Shortcut<ftr_PrimaryObject>(BaseShortcut()); }
  cow_String model_, part_;
};

// mdb.models[m].rootAssembly.instances[name].
class vwt_InstanceIntObj : public omu_InterfaceObj {
public:
  vwt_InstanceIntObj(cow_String const& model, cow_String const& name, omu_Shortcut const& path)
      : model_(model), name_(name) {
    DescribeType("PartInstance", nullptr, nullptr);
    SetShortcut(path);
  }
  omu_Owned Copy() const override { return std::make_unique<vwt_InstanceIntObj>(*this); }
  bool IsMember(cow_String const& name) const override { return brp_EntityMemberNames().Contains(name); }
  omu_Owned GetMember(cow_String const& name, bool& found) override {
    ftr_PrimaryObject const* assembly = CurrentObject(model_, cow_String());
    int id = assembly ? assembly->ConstGetFeatureList().GetId(name_) : 0;
    omu_Owned member =
        id ? brp_MakeEntityMember(assembly->ConstGetFeatureList(), id, name_, BaseShortcut(), name) : nullptr;
    found = member != nullptr;
    return member;
  }
  cow_List<cow_String> MemberList() const override { return brp_EntityMemberNames(); }

private:
  cow_String model_, name_;
};

class vwt_InstanceRepos : public omu_DictIntObjABC<cow_String> {
public:
  explicit vwt_InstanceRepos(cow_String const& model) : model_(model) {
    DescribeType("PartInstances", nullptr, nullptr);
    SetShortcut(Member(Member(ModelPath(model), "rootAssembly"), "instances"));
  }
  omu_Owned Copy() const override { return std::make_unique<vwt_InstanceRepos>(*this); }
  cow_List<cow_String> Keys() const override {
    cow_List<cow_String> keys;
    ftr_PrimaryObject const* assembly = CurrentObject(model_, cow_String());
    if (!assembly) return keys;
    ftr_FeatureList const& list = assembly->ConstGetFeatureList();
    for (int id : list.Ids())
      if (auto const* f = dynamic_cast<ftr_PartInstanceBase const*>(list.ConstGet(id))) keys.Append(f->GetName());
    return keys;
  }
  bool HasKey(cow_String const& key) const override { return Keys().Contains(key); }
  omu_Owned Subscript(cow_String const& key) override {
    return std::make_unique<vwt_InstanceIntObj>(model_, key, Entry(BaseShortcut(), key));
  }

private:
  cow_String model_;
};

omu_Owned vwt_PrimaryIntObj::GetMember(cow_String const& name, bool& found) {
  if (part_.IsEmpty() && name == "instances") {
    found = true;
    return std::make_unique<vwt_InstanceRepos>(model_);
  }
  return ftr_PrimaryObjFragment::DispatchMember(Object(), Shortcut(), name, found);
}

class vwt_PartRepos : public omu_DictIntObjABC<cow_String> {
public:
  explicit vwt_PartRepos(cow_String const& model) : model_(model) {
    DescribeType("Parts", nullptr, nullptr);
    SetShortcut(Member(ModelPath(model), "parts"));
  }
  omu_Owned Copy() const override { return std::make_unique<vwt_PartRepos>(*this); }
  cow_List<cow_String> Keys() const override {
    bas_PartHost const* host = bas_PartHost::Instance();
    bool known = bas_Basis::Current().ConstGetModel(model_) != nullptr;
    return host && known ? host->PartNames(bas_Basis::Current(), model_) : cow_List<cow_String>();
  }
  bool HasKey(cow_String const& key) const override { return CurrentObject(model_, key) != nullptr; }
  omu_Owned Subscript(cow_String const& key) override { return std::make_unique<vwt_PrimaryIntObj>(model_, key); }

private:
  cow_String model_;
};

class vwt_ModelIntObj : public omu_InterfaceObj {
public:
  explicit vwt_ModelIntObj(cow_String const& model) : model_(model) {
    DescribeType("Model", nullptr, members);
    SetShortcut(ModelPath(model));
  }
  omu_Owned Copy() const override { return std::make_unique<vwt_ModelIntObj>(*this); }
  omu_Owned GetParts() { return std::make_unique<vwt_PartRepos>(model_); }
  omu_Owned GetRootAssembly() { return std::make_unique<vwt_PrimaryIntObj>(model_, cow_String()); }
  static memberTable const members[];

private:
  cow_String model_;
};
omu_InterfaceObj::memberTable const vwt_ModelIntObj::members[] = {
    {"parts", OMU_GETTER(vwt_ModelIntObj, GetParts), nullptr},
    {"rootAssembly", OMU_GETTER(vwt_ModelIntObj, GetRootAssembly), nullptr},
    {nullptr, nullptr, nullptr}};

class vwt_ModelRepos : public omu_DictIntObjABC<cow_String> {
public:
  vwt_ModelRepos() {
    DescribeType("Models", nullptr, nullptr);
    SetShortcut(Member(Term("mdb"), "models"));
  }
  omu_Owned Copy() const override { return std::make_unique<vwt_ModelRepos>(*this); }
  cow_List<cow_String> Keys() const override { return bas_Basis::Current().Models().Keys(); }
  bool HasKey(cow_String const& key) const override { return bas_Basis::Current().ConstGetModel(key) != nullptr; }
  omu_Owned Subscript(cow_String const& key) override { return std::make_unique<vwt_ModelIntObj>(key); }
};

class vwt_RootObj : public omu_InterfaceObj {
public:
  vwt_RootObj() {
    DescribeType("Mdb", nullptr, members);
    SetShortcut(Term("mdb"));
  }
  omu_Owned Copy() const override { return std::make_unique<vwt_RootObj>(*this); }
  omu_Owned GetModels() { return std::make_unique<vwt_ModelRepos>(); }
  static memberTable const members[];
};
omu_InterfaceObj::memberTable const vwt_RootObj::members[] = {
    {"models", OMU_GETTER(vwt_RootObj, GetModels), nullptr}, {nullptr, nullptr, nullptr}};

// MarkFaces(faces=..., depth=...) on parts.
class vwt_MarkFragment : public ftr_PrimaryObjFragment {
public:
  vwt_MarkFragment() { DescribeType("MarkFragment", methods, nullptr); }
  omu_Owned Copy() const override { return nullptr; }
  omu_Owned MarkFaces(omu_Arguments& args) {
    omu_Primitive* faces = args.Value("faces");
    double depth = args.Real("depth");
    std::vector<brp_EntitySeqIntObj::Item> items;
    if (!brp_EntitySeqIntObj::ReadItems(*faces, gdy_FACE_HIT, items))
      NEX_THROW(omu_TypeErrorException(atr_String("MarkFaces() argument 'faces' must be a sequence of faces")));
    if (depth <= 0) NEX_THROW(omu_ValueErrorException(atr_String("MarkFaces() argument 'depth' must be positive")));
    auto const* part = PrimaryObjectAs<ftr_PrimaryObject>();
    if (!part || part->IsRootAssembly()) ThrowNoAttribute(cow_String("MarkFaces"));
    cow_String name = part->GetName();  // `part` belongs to the current database
    bas_Mdb mdb = bas_Basis::Fetch();
    ftr_FeatureList& list = mdb.GetModel("Model-1")->GetPart(name)->GetFeatureList();
    if (!list.RegenerateFeatureAndAppend(std::make_unique<tst_ToyFeature>(&list, depth)))
      NEX_THROW(nex_TextException(atr_String("MarkFaces() failed")));
    bas_Basis::Replace(mdb);
    vwt_Mark mark{name, {}, depth};
    for (auto const& i : items) mark.faces.push_back(i.index);
    vwt_Marks().push_back(mark);
    return nullptr;
  }
  // A long operation: `count` milestones, each after an interruption check.
  omu_Owned Milestones(omu_Arguments& args) {
    int count = args.Integer("count");
    for (int i = 1; i <= count; ++i) {
      cmdC_GetWIP()->CheckInterrupt();
      cmdC_GetWIP()->Milestone(atr_String("Marking"), atr_String("faces"), i, count);
    }
    return nullptr;
  }
  static methodTable const methods[];
};
omu_ArgDesc const markArgs[] = {{"faces", omu_ARG_ANY, true, nullptr, "the faces to mark", nullptr},
                                {"depth", omu_ARG_FLOAT, true, nullptr, "the depth, above 0", nullptr},
                                {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
omu_ArgDesc const milestoneArgs[] = {{"count", omu_ARG_INT, true, nullptr, "the milestones", nullptr},
                                     {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
omu_InterfaceObj::methodTable const vwt_MarkFragment::methods[] = {
    {"MarkFaces", OMU_METHOD(vwt_MarkFragment, MarkFaces), 0, markArgs, "Marks faces."},
    {"_milestones", OMU_METHOD(vwt_MarkFragment, Milestones), 0, milestoneArgs, "A long operation."},
    {nullptr, nullptr}};

// The test procedure and its factory.
class vwt_MarkFacesProc : public modC_PickProcedure {
public:
  void Start(omu_Primitive const*) override {
    pick_ = new modC_PickStep(this, 1, "faceStep");
    pick_->AllowKind(gdy_FACE_HIT);
    pick_->setPrompt(atr_String("Select the faces to mark"));
    ExecuteStep(pick_);
  }
  void StepDoneHook(modC_Step* step) override {
    switch (step->StepId()) {
      case 1:
        if (!depth_) {
          depth_ = new modC_KeyInStep(this, 2, modC_KeyInStep::REAL, 1, "depthStep");
          depth_->setPrompt(atr_String("Depth"));
        }
        ExecuteStep(depth_);
        break;
      case 2:
        if (!confirm_) confirm_ = new modC_WarningStep(this, 3, atr_String("Mark the faces?"));
        ExecuteStep(confirm_);
        break;
      case 3:
        if (confirm_->Confirmed()) Send();
        EndMode();
        break;
    }
  }

private:
  void Send() {
    ftr_PrimaryObject const* part = CurrentObject("Model-1", "Part-1");
    omu_Shortcut path = Entry(Member(ModelPath("Model-1"), "parts"), "Part-1");
    gcu_GeomCommandObj command(part, path);
    command.SetProcedure(this);
    cow_String lines = vwt_SequenceLines(command, *pick_->ConstPickHitSet(), gdy_FACE_HIT, "faces");
    omu_Arguments args;
    args.Put(std::make_unique<omu_PrimExpr>("faces"), "faces");
    args.Put(depth_->Reals()[0], "depth");
    command.SendMethodCall(lines, "MarkFaces", args);
  }
  modC_PickStep* pick_ = nullptr;
  modC_KeyInStep* depth_ = nullptr;
  modC_WarningStep* confirm_ = nullptr;
};

class vwt_ModeFactory : public modC_ModeFactory {
public:
  vwt_ModeFactory() { mmgK_GetModeFactories()->RegisterFactory("vwt", this); }
  ~vwt_ModeFactory() override { mmgK_GetModeFactories()->UnregisterFactory(this); }
  std::unique_ptr<modC_Procedure> MakeProcedure(cow_String const& mode) override {
    if (mode == "vwtK_MarkFacesProc") return std::make_unique<vwt_MarkFacesProc>();
    return nullptr;
  }
};

std::unique_ptr<vwt_MarkFragment> markFragment;
std::unique_ptr<vwt_ModeFactory> modeFactory;

}  // namespace

void vwt_BuildModel() {
  tst_RegisterToyClasses();
  bas_Basis::Reset();
  bas_Mdb mdb = bas_Basis::Fetch();
  ftr_PrimaryObject& part = tst_AddPart(mdb, "Part-1");
  ftr_FeatureList& list = part.GetFeatureList();
  Check(list.RegenerateFeatureAndAppend(std::make_unique<tst_BoxFeature>(&list, true)));
  auto rp1 = std::make_unique<tst_RefPointFeature>(&list, 2, 0, 0);
  rp1->SetName("RP-1");
  Check(list.RegenerateFeatureAndAppend(std::move(rp1)));
  auto rp2 = std::make_unique<tst_RefPointFeature>(&list, 3, 0, 0);
  rp2->SetName("RP-2");
  Check(list.RegenerateFeatureAndAppend(std::move(rp2)));
  refPoints[0] = list.GetId("RP-1");
  refPoints[1] = list.GetId("RP-2");
  ftr_FeatureList& asm_ = mdb.GetModel("Model-1")->GetRootAssembly().GetFeatureList();
  ftr_PrimaryObject const& placed = *mdb.GetModel("Model-1")->ConstGetPart("Part-1");
  Check(asm_.RegenerateFeatureAndAppend(std::make_unique<tst_InstanceFeature>(&asm_, "Part-1-1", placed)));
  Check(asm_.RegenerateFeatureAndAppend(std::make_unique<tst_InstanceFeature>(&asm_, "Part-1-2", placed)));
  instances[0] = asm_.GetId("Part-1-1");
  instances[1] = asm_.GetId("Part-1-2");
  bas_Basis::Replace(mdb);
  vwt_Marks().clear();
}

int vwt_RefPoint(int n) { return refPoints[n - 1]; }
int vwt_Instance(int n) { return instances[n - 1]; }

void vwt_InstallHost() {
  pyo_SetRootObject(std::make_shared<vwt_RootObj>());
  if (!markFragment) markFragment = std::make_unique<vwt_MarkFragment>();
  if (!modeFactory) modeFactory = std::make_unique<vwt_ModeFactory>();
}

void vwt_RemoveHost() {
  pyo_SetRootObject(nullptr);
  markFragment.reset();
  modeFactory.reset();
}

namespace {
struct KindWords {
  int kind;
  char const* repository;
  char const* variable;
  int offset;
};
KindWords const kindWords[] = {{gdy_CELL_HIT, "cells", "c", -1},     {gdy_FACE_HIT, "faces", "f", -1},
                               {gdy_EDGE_HIT, "edges", "e", -1},     {gdy_VERTEX_HIT, "vertices", "v", -1},
                               {gdy_NODE_HIT, "nodes", "n", 0},      {gdy_ELEMENT_HIT, "elements", "z", 0}};
}  // namespace

cow_String vwt_SequenceLines(gcu_GeomCommandObj const& command, gdy_CompositeHitSet const& hits, int kind,
                             cow_String const& sequenceName) {
  KindWords const* words = nullptr;
  for (KindWords const& w : kindWords)
    if (w.kind == kind) words = &w;
  int mode = omi_Singleton<sesC_JournalOptions>::Instance()->GetReplayGeometry();
  int instance = 1000;
  omi_BlkBitVect bits;
  cow_List<omu_PrimTuple> positions;
  for (int i = 0; i < hits.NumCompositeHits(); ++i) {
    gdy_CompositeHit const* hit = hits.GetCompositeHit(i);
    if (hit->Kind() != kind) continue;
    instance = hit->InstanceId();
    for (int n : hit->Numbers()) {
      bits.SetBit(uint32_t(n));
      if (words->offset < 0 && mode == sesC_COORDINATE)
        positions.Append(command.GetGeomPosition(brp_HitRecord(hit->Context(), n), nullptr, false));
    }
  }
  cow_String variable(words->variable);
  cow_String lines = command.GetPrimObjString();
  lines << "\n" << variable << " = " << command.TempVariable().Name();
  cow_String instanceName = command.GetPartInstName(unsigned(instance));
  if (command.Type() == ftr_ROOT_ASSEMBLY_KIND && !instanceName.IsEmpty())
    lines << ".instances[" << omu_PrimString(instanceName).AsString(0) << "]";
  lines << "." << words->repository << "\n";
  if (mode == sesC_MASK)
    lines << sequenceName << " = " << variable << ".getSequenceFromMask(mask="
          << gdy_createCommandSequenceInMask(variable, bits, words->offset) << ")";
  else if (mode == sesC_COORDINATE && !positions.IsEmpty())
    lines << command.CreateGeomSequence(positions, sequenceName, variable);
  else
    lines << sequenceName << " = " << gdy_createCommandSequence(variable, bits, words->offset);
  lines << "\n";
  return lines;
}

gdy_CompositeHitSet vwt_Hits(int kind, std::vector<int> const& numbers, int instance) {
  gdy_CompositeHitSet s;
  auto h = std::make_unique<gdy_BitVecCompHit>(gdy_GEOM_HITREC, kind, gdy_NO_SIDE, instance);
  for (int n : numbers) h->AddHit(n);
  s.AddCompositeHit(std::move(h));
  return s;
}
