#include "bas_Shortcuts.h"
#include "omu_CommandException.h"

template <>
char const* bas_ObjectWord<bas_NewModel>() {
  return "model";
}
template <>
char const* bas_ObjectWord<ftr_PrimaryObject>() {
  return "part";
}

void bas_ThrowGone(char const* word, cow_String const& name) {
  atr_String m("The ");
  m << word << " " << omu_PythonLiteral(name.View()) << " no longer exists.";
  NEX_THROW(omu_AccessErrorException(name, m));
}

namespace {
omu_Shortcut ModelsShortcut() {
  return omu_Shortcut(omu_SimpleMemShortcutImpl(omu_Shortcut(omu_SimpleTermShortcutImpl("mdb")), "models"));
}
}  // namespace

bas_ModelShortcutImpl::bas_ModelShortcutImpl(int id, cow_String const& name, unsigned long long database)
    : id_(id), name_(name), database_(database), parent_(ModelsShortcut()) {}

cow_String bas_ModelShortcutImpl::Name() const { return ConstGet(bas_Basis::Current()).GetName(); }

cow_String bas_ModelShortcutImpl::PythonPath() const {
  cow_String path = parent_.PythonPath();
  path << "[" << omu_PythonLiteral(Name().View()) << "]";
  return path;
}

bas_NewModel const& bas_ModelShortcutImpl::ConstGet(bas_Mdb const& mdb) const {
  if (mdb.SessionIdentity() != database_) bas_ThrowGone("model", name_);
  bas_NewModel const* model = mdb.ConstGetModel(mdb.Models().NameOfId(id_));
  if (!model) bas_ThrowGone("model", name_);
  return *model;
}

bas_NewModel& bas_ModelShortcutImpl::Get(bas_Mdb& mdb) const {
  if (mdb.SessionIdentity() != database_) bas_ThrowGone("model", name_);
  cow_String name = mdb.Models().NameOfId(id_);
  if (!mdb.ConstGetModel(name)) bas_ThrowGone("model", name_);
  return *mdb.GetModel(name);
}

bas_Shortcut<bas_NewModel> bas_ModelShortcutImpl::ModelShortcut() const {
  return bas_Shortcut<bas_NewModel>(omu_Shortcut(*this));
}

bas_Shortcut<bas_NewModel> bas_MakeModelShortcut(bas_Mdb const& mdb, cow_String const& model) {
  int id = mdb.Models().GetId(model);
  if (!id) NEX_THROW(omu_KeyErrorException(atr_String(model)));
  return bas_Shortcut<bas_NewModel>(omu_Shortcut(bas_ModelShortcutImpl(id, model, mdb.SessionIdentity())));
}
