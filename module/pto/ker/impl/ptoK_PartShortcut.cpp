#include "ptoK_PartShortcut.h"

#include "omu_CommandException.h"
#include "ptoK_utils.h"

template <>
cow_String ptoK_PartsShortcut::MemberName() {
  return bas_NewModel::partCmd();
}

template <>
ptoK_PartRepository& ptoK_PartsShortcut::Member(bas_NewModel& model) {
  auto* repo = dynamic_cast<ptoK_PartRepository*>(&model.GetPartCmd());
  if (!repo) NEX_THROW(nex_TextException(atr_String("The model's parts extension is not a parts repository")));
  return *repo;
}

template <>
ptoK_PartRepository const& ptoK_PartsShortcut::ConstMember(bas_NewModel const& model) {
  // A model read from a file written before parts were stored has none yet.
  static ptoK_PartRepository const empty;
  if (!model.ConstGetExtension(bas_NewModel::partCmd())) return empty;
  auto const* repo = dynamic_cast<ptoK_PartRepository const*>(&model.ConstGetPartCmd());
  if (!repo) NEX_THROW(nex_TextException(atr_String("The model's parts extension is not a parts repository")));
  return *repo;
}

bas_Shortcut<ptoK_PartRepository> ptoK_MakePartsShortcut(bas_Shortcut<bas_NewModel> const& model) {
  return bas_Shortcut<ptoK_PartRepository>(omu_Shortcut(ptoK_PartsShortcut(model)));
}

bas_Shortcut<ftr_PrimaryObject> ptoK_MakePartShortcut(bas_Mdb const& mdb, bas_Shortcut<bas_NewModel> const& model,
                                                      cow_String const& part) {
  bas_Shortcut<ptoK_PartRepository> parts = ptoK_MakePartsShortcut(model);
  ptoK_PartRepository const& repo = parts.ConstGet(mdb);
  if (!repo.IsMember(part)) NEX_THROW(omu_KeyErrorException(atr_String(part)));
  return bas_Shortcut<ftr_PrimaryObject>(omu_Shortcut(ptoK_PartShortcut(repo.GetID(part), part, parts)));
}
