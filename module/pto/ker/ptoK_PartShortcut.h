#pragma once
// The shortcuts of parts: the member "parts" of a model (its parts
// repository) and one part of that repository by its identifier. A part's
// shortcut survives renames of the part and of its model; once the part is
// deleted or replaced every use throws the access error naming the part.
#include "bas_Shortcuts.h"
#include "ptoK_PartRepository.h"

using ptoK_PartsShortcut = bas_MemberShortcut<bas_NewModel, ptoK_PartRepository, 1>;
using ptoK_PartShortcut = bas_IdDictionaryShortcut<ptoK_PartRepository, ftr_PrimaryObject>;

template <>
cow_String ptoK_PartsShortcut::MemberName();
template <>
ptoK_PartRepository& ptoK_PartsShortcut::Member(bas_NewModel& model);
template <>
ptoK_PartRepository const& ptoK_PartsShortcut::ConstMember(bas_NewModel const& model);

// mdb.models[model].parts
bas_Shortcut<ptoK_PartRepository> ptoK_MakePartsShortcut(bas_Shortcut<bas_NewModel> const& model);
// mdb.models[model].parts[part] by the part's identifier in the database;
// the key error when the model holds no such part.
bas_Shortcut<ftr_PrimaryObject> ptoK_MakePartShortcut(bas_Mdb const& mdb, bas_Shortcut<bas_NewModel> const& model,
                                                      cow_String const& part);
