#pragma once
// Runs a piece of work in a child process of its own, bounded in wall time
// and in memory: a reader of the kernel that loops, grows without end or
// ends its process on a damaged file ends only the child (a fork run by
// utl_GuardedChild). The child's standard output and error go nowhere;
// what the work returns comes back through a pipe.
#include <cstddef>
#include <functional>
#include <string>

struct cax_ChildLimits {
  double seconds = 10.0;        // wall time, from the start of the child
  std::size_t memory = 0;       // address space the child may add; 0: no bound
};

struct cax_ChildOutcome {
  enum Ending { FINISHED, TIMED_OUT, ABNORMAL, NOT_STARTED } ending = NOT_STARTED;
  std::string output;  // what the work returned (FINISHED only)
  std::string reason;  // why it did not finish, in words
};

// The limits for reading a file of `bytes`: 8 s and 2 GB, and 20 s and
// 200 bytes of memory for each further byte of the file.
cax_ChildLimits cax_FileReadLimits(std::size_t bytes);

// Hands the child's result back at once and ends the child; callable from
// any thread of the child (a watcher that sees the work cannot finish).
using cax_ChildFinish = std::function<void(std::string const& output)>;

cax_ChildOutcome cax_RunInChild(std::function<std::string(cax_ChildFinish const&)> const& work,
                                cax_ChildLimits const& limits);
