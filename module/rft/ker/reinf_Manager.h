#pragma once
// A second reinforcement interface of the host: three operations and no
// data. Nothing in the library implements it.
class reinf_Manager {
public:
  reinf_Manager() = default;
  virtual ~reinf_Manager() = default;
  virtual void Operation1() = 0;
  virtual void Operation2() = 0;
  virtual void Operation3() = 0;
};
