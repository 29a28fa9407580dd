#pragma once
// A command delivery role that runs nothing: it keeps every text handed to
// ProcessCommand and, when a callback is set, calls it with the text (so a
// test can make what a statement would make). While it lives it is the
// role that cmdK_CommandDeliveryRole::Instance() answers; the role before
// it comes back when it goes.
#include <functional>
#include <string>
#include <vector>

#include "cmdK_CommandDeliveryRole.h"

class tst_RecordingDelivery : public cmdK_CommandDeliveryRole {
public:
  using Callback = std::function<void(std::string const&)>;
  tst_RecordingDelivery();
  ~tst_RecordingDelivery() override;
  void ProcessCommand(cow_String const& text) override;

  void SetCallback(Callback callback) { callback_ = std::move(callback); }
  std::vector<std::string> const& Texts() const { return texts_; }
  // The texts since the last Clear.
  void Clear() { texts_.clear(); }
  // The one text sent since the last Clear ("nothing sent" when none, all
  // of them joined by a line break when several).
  std::string Sent() const;

private:
  cmdK_CommandDeliveryRole* previous_;
  Callback callback_;
  std::vector<std::string> texts_;
};
