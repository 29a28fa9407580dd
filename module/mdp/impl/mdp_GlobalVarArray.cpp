#include "mdp_GlobalVarArray.h"

#include <algorithm>

#include "mdp_Messages.h"

mdp_GlobalVarArray::mdp_GlobalVarArray(int capacity) : capacity_(std::max(capacity, 20)) {
  local_.resize(std::size_t(capacity_), -1);
  kind_.resize(std::size_t(capacity_), -1);
}

int mdp_GlobalVarArray::NewIndex() {
  if (count_ >= capacity_) {
    capacity_ = std::max(int(capacity_ * 1.4), capacity_ + 1);
    local_.resize(std::size_t(capacity_), -1);
    kind_.resize(std::size_t(capacity_), -1);
  }
  return count_++;
}

void mdp_GlobalVarArray::Set(int global, int local, int kind) {
  if (global < 0 || global >= count_) MDP_THROW("Error*** - array bound exceeded");
  local_[std::size_t(global)] = local;
  kind_[std::size_t(global)] = kind;
}

void mdp_GlobalVarArray::TakeBack() {
  if (count_ > 0) {
    --count_;
    local_[std::size_t(count_)] = -1;
    kind_[std::size_t(count_)] = -1;
  }
}
