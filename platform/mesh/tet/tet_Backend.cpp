#include "tet_Backend.h"

#include <dlfcn.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "tet_Wire.h"
#include "utl_GuardedChild.h"
#include "utl_PhaseTrace.h"
#include "utl_Threads.h"

namespace {

// The folder of the library that holds this code, with its slash.
std::string LibraryFolder() {
  Dl_info self;
  if (dladdr(reinterpret_cast<void*>(&tet_RunBackend), &self) && self.dli_fname) {
    std::string here = self.dli_fname;
    std::size_t slash = here.rfind('/');
    if (slash != std::string::npos) return here.substr(0, slash + 1);
  }
  return "";
}

// What the mesher wrote on its standard streams, kept in the log up to
// this many bytes a run.
std::size_t const kSaidLimit = 1 << 16;

char const* const kAbandoned = "the fill was no longer needed and was stopped\n";
// How long a worker may take to answer a cancel before it is stopped.
double const kCancelSeconds = 10.0;

// One worker process serving one module: started on the first fill,
// kept for the next ones (the libraries beneath load once), started again
// after it ended. A process that forked from the one that started it
// starts its own.
class Worker {
public:
  // One still owing a cancel's answer may be loading its libraries: it is
  // not waited for.
  ~Worker() { child_.Stop(owing_); }

  // Whether a cancel was sent whose answer is not read yet.
  bool Owing() const { return owing_; }

  // One fill: the request out, the reply back, both framed by their
  // length. False with the reason in `log` when the worker could not be
  // started, ended or ran out of time (it is then gone); `reply` holds the
  // reply's bytes otherwise, after its length word.
  bool Run(std::string const& module, std::string const& request, double seconds, std::string& reply,
           std::string& log, std::atomic<bool> const* abandon) {
    auto abandoned = [abandon] { return abandon->load(); };
    std::function<bool()> const stop = abandon ? std::function<bool()>(abandoned) : nullptr;
    if (abandon && abandoned()) {
      log += kAbandoned;
      return false;
    }
    // The answer to the last fill's cancel comes ahead of this fill's.
    if (owing_ && !Settle(stop)) {
      log += kAbandoned;
      return false;
    }
    if (!child_.Running() && !Start(module, log)) return false;
    std::string frame;
    std::uint64_t length = request.size();
    frame.append(reinterpret_cast<char const*>(&length), sizeof length);
    frame += request;
    auto whole = [](std::string const& got) {
      std::uint64_t want;
      if (got.size() < sizeof want) return false;
      std::memcpy(&want, got.data(), sizeof want);
      return got.size() - sizeof want >= want;
    };
    utl_GuardedChild::Exchange x = child_.Talk(frame, seconds, whole, kSaidLimit, stop);
    // What the worker wrote on its streams before it answered or ended.
    if (!x.said.empty()) log += x.said + (x.said.back() == '\n' ? "" : "\n");
    if (x.ending == utl_GuardedChild::ABANDONED) {
      if (!Cancel(x.reply)) child_.Stop(true);
      log += kAbandoned;
      return false;
    }
    if (x.ending == utl_GuardedChild::TIMED_OUT) {
      child_.Stop(true);
      log += "the mesher did not finish within " + std::to_string(int(seconds)) + " s and was stopped\n";
      return false;
    }
    if (x.ending == utl_GuardedChild::CLOSED) {
      int status = 0;
      bool waited = child_.Stop(false, &status);
      if (waited && WIFSIGNALED(status))
        log += std::string("the mesher ended its process with signal ") + std::to_string(WTERMSIG(status)) + " (" +
               strsignal(WTERMSIG(status)) + ")\n";
      else if (waited && WIFEXITED(status))
        log += "the mesher ended its process with exit status " + std::to_string(WEXITSTATUS(status)) + "\n";
      else
        log += "the mesher's worker gave no result\n";
      return false;
    }
    // The reply with its length word ahead.
    reply.swap(x.reply);
    return true;
  }

  // Starts the worker ahead of its first fill, so the libraries beneath
  // load while the caller does other work. False when it could not start.
  bool Begin(std::string const& module) {
    std::string ignored;
    return child_.Running() || Start(module, ignored);
  }

private:
  // Whether the frames of `begun` then `got`, skipped as they come whole
  // from `at` on, reach the empty one that answers a cancel (see
  // tet_Wire::kCancel).
  static bool Answered(std::string const& begun, std::string const& got, std::size_t& at) {
    std::size_t const total = begun.size() + got.size();
    auto byte = [&](std::size_t i) { return i < begun.size() ? begun[i] : got[i - begun.size()]; };
    while (at + sizeof(std::uint64_t) <= total) {
      char head[sizeof(std::uint64_t)];
      for (std::size_t i = 0; i < sizeof head; ++i) head[i] = byte(at + i);
      std::uint64_t length;
      std::memcpy(&length, head, sizeof length);
      if (length == 0) return true;
      if (length > total - at - sizeof length) return false;
      at += sizeof length + length;
    }
    return false;
  }

  // Stops the fill under way without waiting for the worker's answer: one
  // still loading its libraries reads the cancel once loaded, and the next
  // fill on it reads the answer first (Settle), after what is left of this
  // fill's reply. The worker serves the next fill as it is: ending and
  // starting one costs a whole load, the wait at most what is left of it.
  // False when the worker cannot take the cancel.
  bool Cancel(std::string const& begun) {
    std::size_t at = 0;
    if (Answered(begun, "", at)) return false;  // an empty frame before the cancel: broken
    std::string const word(reinterpret_cast<char const*>(&tet_Wire::kCancel), sizeof tet_Wire::kCancel);
    begun_ = begun;
    owing_ = child_.Send(word, kCancelSeconds);
    return owing_;
  }

  // Reads the answer to the cancel owed. False when `stop` came to hold
  // first (the answer is still owed); a worker that does not answer in
  // time is stopped.
  bool Settle(std::function<bool()> const& stop) {
    std::size_t at = 0;
    auto answered = [&](std::string const& got) { return Answered(begun_, got, at); };
    utl_GuardedChild::Exchange x = child_.Talk("", kCancelSeconds, answered, 0, stop);
    if (x.ending == utl_GuardedChild::ABANDONED) {
      begun_ += x.reply;
      return false;
    }
    if (x.ending != utl_GuardedChild::ANSWERED) child_.Stop(true);
    owing_ = false;
    begun_.clear();
    return true;
  }

  bool Start(std::string const& module, std::string& log) {
    std::string folder = LibraryFolder();
    std::string worker = folder + "trevlin_tet_worker", path = folder + module;
    if (child_.Spawn(worker, {worker, path})) return true;
    if (child_.StartFailure() == utl_GuardedChild::NO_CHANNELS)
      log += std::string("cannot open the pipes of the mesher's worker: ") + std::strerror(child_.StartError()) + "\n";
    else
      log += "cannot start " + worker + ": " + std::strerror(child_.StartError()) + "\n";
    return false;
  }

  utl_GuardedChild child_;
  bool owing_ = false;
  std::string begun_;  // of the cancelled fill's reply, read before its cancel
};

std::atomic<double> peakMegabytes{0.0};

// The workers of every module: as many fill at once, of all modules
// together, as the library's threads allow, each worker serving one fill
// at a time. Every fill runs in a fresh child of its worker from the
// state the worker had before any fill, on a heap of its own, so the
// worker a fill lands on does not change its mesh. Workers are started as
// fills find none of their module free and kept (the libraries beneath
// load once a worker), up to the thread count for each module; one freed
// beyond that is stopped.
class Workers {
public:
  // A free worker of `module` (a new one when none is kept free) once
  // fewer than `most` fills run.
  std::unique_ptr<Worker> Take(std::string const& module, int most) {
    std::unique_lock<std::mutex> hold(lock_);
    freed_.wait(hold, [&] { return busy_ < most; });
    ++busy_;
    ++taken_[module];
    std::vector<std::unique_ptr<Worker>>& idle = idle_[module];
    if (idle.empty()) {
      hold.unlock();
      try {
        return std::make_unique<Worker>();
      } catch (...) {
        Give(module, nullptr, most);
        throw;
      }
    }
    // The last freed that owes no cancel's answer (one that does may still
    // be loading), else the last freed.
    auto ready = std::find_if(idle.rbegin(), idle.rend(), [](std::unique_ptr<Worker> const& w) { return !w->Owing(); });
    auto at = ready == idle.rend() ? idle.end() - 1 : std::next(ready).base();
    std::unique_ptr<Worker> worker = std::move(*at);
    idle.erase(at);
    return worker;
  }
  int Spare(int most) {
    std::lock_guard<std::mutex> hold(lock_);
    return std::max(0, most - busy_);
  }
  // Starts workers of `module` until it has `count` (at most `most`),
  // taken or free; the new ones are kept free.
  void Start(std::string const& module, int count, int most) {
    count = std::min(count, most);
    int missing;
    {
      std::lock_guard<std::mutex> hold(lock_);
      missing = count - int(idle_[module].size()) - taken_[module];
    }
    std::vector<std::unique_ptr<Worker>> started;
    for (int i = 0; i < missing; ++i) {
      auto worker = std::make_unique<Worker>();
      if (!worker->Begin(module)) break;  // the fill says why when it starts one
      started.push_back(std::move(worker));
    }
    std::lock_guard<std::mutex> hold(lock_);
    std::vector<std::unique_ptr<Worker>>& idle = idle_[module];
    for (auto& worker : started)
      if (int(idle.size()) + taken_[module] < most) idle.push_back(std::move(worker));
    // Those beyond (fills started others meanwhile) are stopped here.
  }
  void Give(std::string const& module, std::unique_ptr<Worker> worker, int most) {
    {
      std::lock_guard<std::mutex> hold(lock_);
      --busy_;
      --taken_[module];
      std::vector<std::unique_ptr<Worker>>& idle = idle_[module];
      if (worker && int(idle.size()) < most) idle.push_back(std::move(worker));
    }
    freed_.notify_all();  // waiters may allow different counts
    worker.reset();       // stops its process, outside the lock
  }

private:
  std::mutex lock_;
  std::condition_variable freed_;
  std::map<std::string, std::vector<std::unique_ptr<Worker>>> idle_;  // the last freed last
  std::map<std::string, int> taken_;  // of each module
  int busy_ = 0;
};

Workers& TheWorkers() {
  static Workers* workers = new Workers;  // lives to the end of the process
  return *workers;
}

// A worker taken for one fill, given back however the fill ends.
class TakenWorker {
public:
  TakenWorker(std::string module, int most)
      : module_(std::move(module)), most_(most), worker_(TheWorkers().Take(module_, most)) {}
  ~TakenWorker() { TheWorkers().Give(module_, std::move(worker_), most_); }
  TakenWorker(TakenWorker const&) = delete;
  TakenWorker& operator=(TakenWorker const&) = delete;
  Worker* operator->() const { return worker_.get(); }

private:
  std::string const module_;
  int const most_;
  std::unique_ptr<Worker> worker_;
};

}  // namespace

double tet_WorkerPeakMegabytes() { return peakMegabytes.load(); }

int tet_SpareWorkers() { return TheWorkers().Spare(std::max(1, utl_Threads())); }

void tet_StartWorkers(char const* module, int count) {
  if (count > 0) TheWorkers().Start(module, count, std::max(1, utl_Threads()));
}

bool tet_RunBackend(char const* module, std::vector<double> const& xyz,
                    std::vector<std::array<int, 3>> const& triangles, std::vector<std::array<int, 3>> const& inside,
                    bool optimize, double setting, double seconds,
                    std::vector<double>& nodes, std::vector<std::array<int, 4>>& tets, std::string& log,
                    std::atomic<bool> const* abandon) {
  nodes.clear();
  tets.clear();
  utl_TraceSpan writing("tet request");
  tet_Wire::Writer request;
  request.PutVector(xyz);
  request.PutVector(triangles);
  request.PutVector(inside);
  request.Put(std::uint8_t(optimize ? 1 : 0));
  request.Put(setting);
  request.Put(tet_Wire::kEnd);

  writing.End();
  std::string reply;
  {
    utl_TraceSpan talking("tet worker");
    TakenWorker worker(module, std::max(1, utl_Threads()));
    if (!worker->Run(module, request.Data(), seconds, reply, log, abandon)) return false;
  }
  utl_TraceSpan reading("tet reply");
  std::uint8_t ok = 0;
  std::string written;
  double peak = 0.0;
  tet_Wire::Reader in(reply, sizeof(std::uint64_t));
  bool whole = in.Get(ok) && in.GetString(written) && in.GetVector(nodes) && in.GetVector(tets) && in.Get(peak) &&
               in.Ended();
  for (double was = peakMegabytes.load(); whole && peak > was && !peakMegabytes.compare_exchange_weak(was, peak);) {
  }
  if (whole) log += written;
  else log += "the mesher's worker gave a broken result\n";
  if (!whole || !ok) {
    nodes.clear();
    tets.clear();
    return false;
  }
  return true;
}
