#pragma once
// The parts repository of a model, mdl_IDRepository<cow_String, ptoK_Part>:
// parts by value under identifiers that are never reused, with the index
// from name to identifier. Type identifier 46465026 (component 709, class
// 2); stored as "ptoK_PartRepository" version 800. Every new model gets an
// empty one under bas_NewModel::partCmd().
#include "mdl_IDRepository.h"
#include "ptoK_Part.h"

using ptoK_PartRepository = mdl_IDRepository<cow_String, ptoK_Part>;
template <>
unsigned mdl_IDRepository<cow_String, ptoK_Part>::TypeId();

// The repository's metadata callback.
void ptoK_PartRepositoryMD(cls_ClassRegistrar& registrar);
// The empty repository of a new model.
std::unique_ptr<mdl_Extension> ptoK_NewPartRepository();
