#include "ptoK_PartHost.h"

#include "bas_PartHost.h"
#include "ptoK_PartShortcut.h"
#include "ptoK_utils.h"

namespace {
// The parts of the models, as the scripting objects see them.
class ptoK_PartHost : public bas_PartHost {
public:
  cow_List<cow_String> PartNames(bas_Mdb const& mdb, cow_String const& model) const override {
    return ptoK_ConstGetPartRepos(mdb, model).Keys();
  }
  bool HasPart(bas_Mdb const& mdb, cow_String const& model, cow_String const& name) const override {
    return ptoK_ConstGetPartRepos(mdb, model).IsMember(name);
  }
  bool GetPartSummary(bas_Mdb const& mdb, cow_String const& model, cow_String const& name,
                      bas_PartSummary& summary) const override {
    ptoK_PartRepository const& repo = ptoK_ConstGetPartRepos(mdb, model);
    if (!repo.IsMember(name)) return false;
    ptoK_Part const& part = repo.ConstGet(name);
    summary.name = name;
    summary.space = part.GetSpace();
    summary.analysis = part.GetAnalysis();
    summary.id = repo.GetID(name);
    return true;
  }
  void CreatePart(bas_Mdb& mdb, cow_String const& model, cow_String const& name, int space, int analysis) override {
    ftr_Theory theory;
    theory.space = space;
    theory.type = analysis;
    if (!ptoK_GetPartRepos(mdb, model).Insert(name, ptoK_Part(theory, name)))
      NEX_THROW(nex_TextException(atr_String("The part could not be stored.")));
  }
  bool RemovePart(bas_Mdb& mdb, cow_String const& model, cow_String const& name) override {
    ptoK_PartRepository& repo = ptoK_GetPartRepos(mdb, model);
    return repo.IsMember(name) && repo.Remove(name);
  }
  bool RenamePart(bas_Mdb& mdb, cow_String const& model, cow_String const& from, cow_String const& to) override {
    ptoK_PartRepository& repo = ptoK_GetPartRepos(mdb, model);
    if (!repo.Rename(from, to)) return false;
    // The part's own name follows its key.
    repo.Get(repo.GetID(to)).SetName(to);
    return true;
  }
  ftr_PrimaryObject const* ConstGetPartObject(bas_NewModel const& model, cow_String const& name) const override {
    auto const* repo = dynamic_cast<ptoK_PartRepository const*>(model.ConstGetExtension(bas_NewModel::partCmd()));
    return repo && repo->IsMember(name) ? &repo->ConstGet(name) : nullptr;
  }
  ftr_PrimaryObject* GetPartObject(bas_NewModel& model, cow_String const& name) override {
    if (!ConstGetPartObject(model, name)) return nullptr;
    auto* repo = dynamic_cast<ptoK_PartRepository*>(model.GetExtension(bas_NewModel::partCmd()));
    // By identifier: handing a part out for change records nothing; what
    // changes it records the change once it has succeeded.
    return repo ? &repo->Get(repo->GetID(name)) : nullptr;
  }
  unsigned GetPartId(bas_NewModel const& model, cow_String const& name) const override {
    auto const* repo = dynamic_cast<ptoK_PartRepository const*>(model.ConstGetExtension(bas_NewModel::partCmd()));
    return repo ? repo->GetID(name) : 0;
  }
  omu_Shortcut PartsShortcut(bas_Shortcut<bas_NewModel> const& model) const override {
    return ptoK_MakePartsShortcut(model);
  }
  bas_Shortcut<ftr_PrimaryObject> PartShortcut(bas_Mdb const& mdb, bas_Shortcut<bas_NewModel> const& model,
                                               cow_String const& name) const override {
    return ptoK_MakePartShortcut(mdb, model, name);
  }
  bool RegeneratePart(bas_NewModel& model, ftr_PrimaryObject& part) override {
    auto* own = dynamic_cast<ptoK_Part*>(&part);
    return own ? own->Regenerate(model) : part.GetFeatureList().Regenerate();
  }
  void RegenerateParts(bas_Mdb& mdb) override {
    for (cow_String const& modelName : mdb.Models().Keys()) {
      bas_NewModel* model = mdb.GetModel(modelName);
      auto* repo = dynamic_cast<ptoK_PartRepository*>(model->GetExtension(bas_NewModel::partCmd()));
      if (!repo) continue;
      for (unsigned id : cow_List<unsigned>(repo->IDs())) {
        ptoK_Part& part = repo->Get(id);
        // A part whose features fail on open reports that itself; the sets
        // of the others must name what they named when saved.
        if (part.Regenerate(*model)) part.CheckSetsAsSaved();
      }
    }
  }
};
}  // namespace

void ptoK_InstallPartHost() { bas_PartHost::Install(std::unique_ptr<bas_PartHost>(new ptoK_PartHost())); }
