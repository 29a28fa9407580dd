#include "tst_RecordingDelivery.h"

#include "omi_Singleton.h"

tst_RecordingDelivery::tst_RecordingDelivery() : previous_(omi_Singleton<cmdK_CommandDeliveryRole>::Peek()) {
  if (previous_) SetCurrentModelSource(previous_->CurrentModelSource());
  omi_Singleton<cmdK_CommandDeliveryRole>::SetInstance(this);
}

tst_RecordingDelivery::~tst_RecordingDelivery() { omi_Singleton<cmdK_CommandDeliveryRole>::SetInstance(previous_); }

void tst_RecordingDelivery::ProcessCommand(cow_String const& text) {
  texts_.push_back(text.Std());
  if (callback_) callback_(text.Std());
}

std::string tst_RecordingDelivery::Sent() const {
  if (texts_.empty()) return "nothing sent";
  std::string out;
  for (std::string const& t : texts_) out += (out.empty() ? "" : "\n") + t;
  return out;
}
