#include "psl_RecordPickStep.h"

#include <algorithm>

#include "brp_HitRecord.h"
#include "dtf_HitRecord.h"
#include "ipe_HitRecord.h"
#include "omu_CommandException.h"

psl_RecordPickStep::psl_RecordPickStep(modC_Procedure* procedure, gdy_Editor* editor, int id)
    : psl_BasicPickStep(procedure, editor, id) {}

void psl_RecordPickStep::PickRecords(gdy_HitRecordList records) {
  for (gdy_HitRecord const& r : records) {
    auto const* datum = dynamic_cast<dtf_HitRecord const*>(&r);
    bool ok = datum ? std::find(datumKinds_.begin(), datumKinds_.end(), datum->DatumKind()) != datumKinds_.end()
                    : ips_ && dynamic_cast<ipe_HitRecord const*>(&r) != nullptr;
    if (!ok) NEX_THROW(omu_ValueErrorException(atr_String("This step cannot pick that datum or point")));
  }
  if (PickOne() && records.Length() > 1)
    NEX_THROW(omu_ValueErrorException(atr_String("This step picks one entity only")));
  SetPicks(gdy_CompositeHitSet());
  records_ = std::move(records);
}

gdy_HitRecordList psl_RecordPickStep::AllRecords() const {
  gdy_HitRecordList out;
  brp_ConvertCompHitSetToBrp(*ConstPickHitSet(), out);
  for (gdy_HitRecord const& r : records_) out.Add(r.CopyRecord());
  return out;
}
