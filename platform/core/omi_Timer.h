#pragma once
// A stopwatch on the process's clock. The clock is the steady wall clock
// unless another is installed: tests install a simulated clock that only
// moves when told (a headless scene charges its redraw cost on it), so that
// timed work such as a camera flight is checked exactly and without waiting.
#include <chrono>

class omi_Clock {
public:
  virtual ~omi_Clock() = default;
  // Seconds since an arbitrary start.
  virtual double Now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  }
  // Moves a simulated clock on; the wall clock ignores it.
  virtual void Advance(double) {}

  // The clock in use, and installing another (not owned; null: the wall
  // clock again). Returns the one before.
  static omi_Clock& Current() { return *Slot(); }
  static omi_Clock* Install(omi_Clock* clock) {
    omi_Clock* before = Slot();
    Slot() = clock ? clock : &Wall();
    return before == &Wall() ? nullptr : before;
  }

private:
  static omi_Clock& Wall() {
    static omi_Clock wall;
    return wall;
  }
  static omi_Clock*& Slot() {
    static omi_Clock* current = &Wall();
    return current;
  }
};

// A clock that stands still until advanced.
class omi_SimulatedClock : public omi_Clock {
public:
  double Now() const override { return now_; }
  void Advance(double seconds) override {
    if (seconds > 0) now_ += seconds;
  }

private:
  double now_ = 0.0;
};

// Installs a clock for one scope.
class omi_ClockScope {
public:
  explicit omi_ClockScope(omi_Clock* clock) : before_(omi_Clock::Install(clock)) {}
  ~omi_ClockScope() { omi_Clock::Install(before_); }
  omi_ClockScope(omi_ClockScope const&) = delete;
  omi_ClockScope& operator=(omi_ClockScope const&) = delete;

private:
  omi_Clock* before_;
};

class omi_Timer {
public:
  // Back to zero, stopped.
  void Reset() {
    elapsed_ = 0.0;
    running_ = false;
  }
  void Start() {
    if (running_) return;
    start_ = omi_Clock::Current().Now();
    running_ = true;
  }
  void Stop() {
    if (!running_) return;
    elapsed_ += omi_Clock::Current().Now() - start_;
    running_ = false;
  }
  // Seconds timed so far, including a running stretch.
  double GetElapsedTime() const {
    return running_ ? elapsed_ + (omi_Clock::Current().Now() - start_) : elapsed_;
  }

private:
  double start_ = 0.0;
  double elapsed_ = 0.0;
  bool running_ = false;
};
