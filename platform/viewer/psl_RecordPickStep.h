#pragma once
// A pick step that, besides the entities of composite hits, takes picks of
// other kinds (datums of allowed kinds, interesting points) as hit records,
// which follow the entities in pick order.
#include <vector>

#include "gdy_HitRecordList.h"
#include "psl_PickStep.h"

class psl_RecordPickStep : public psl_BasicPickStep {
public:
  psl_RecordPickStep(modC_Procedure* procedure, gdy_Editor* editor, int id);
  // What may be picked besides entities: datum kinds (dtf_HitRecord codes)
  // and interesting points.
  void AllowDatum(int datumKind) { datumKinds_.push_back(datumKind); }
  void AllowInterestingPoints(bool on) { ips_ = on; }
  // Answers with records (a datum or interesting point of a kind not
  // allowed throws omu_ValueErrorException and changes nothing); the step's
  // entity picks are cleared.
  void PickRecords(gdy_HitRecordList records);
  gdy_HitRecordList const& Records() const { return records_; }
  // Every pick as a hit record, entities first.
  gdy_HitRecordList AllRecords() const;

private:
  std::vector<int> datumKinds_;
  bool ips_ = false;
  gdy_HitRecordList records_;
};
