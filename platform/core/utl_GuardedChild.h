#pragma once
// A child process that runs a library's work apart from this one: whatever
// the work does to its process (exits, aborts, crashes, loops, prints on
// the standard streams) ends or stays in the child. The child is a fork of
// this process running a function, or a program started with standard
// input as its request channel, standard output and error as what it says,
// and descriptor 3 as its reply channel. The parent exchanges bytes with
// it under a wall-time bound, keeps what it says up to a bound, and learns
// how it ended. One caller talks to a child at a time; a process forked
// from the one that started the child does not see it.
//
//   utl_GuardedChild child;
//   if (!child.Fork([&](int reply) { ::write(reply, ...); })) ... child.StartError() ...
//   utl_GuardedChild::Exchange x = child.Talk("", 10.0);
//   int status = 0;
//   if (x.ending == utl_GuardedChild::TIMED_OUT) child.Stop(true); else child.Stop(false, &status);
#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class utl_GuardedChild {
public:
  // Why a start failed.
  enum Failure { NONE, NO_CHANNELS, NO_PROCESS };
  // How an exchange ended: the reply was whole, the child closed its reply
  // channel (it ended, or is ending), the time ran out, or the caller
  // abandoned it.
  enum Ending { ANSWERED, CLOSED, TIMED_OUT, ABANDONED };
  struct Exchange {
    Ending ending = CLOSED;
    std::string reply;
    std::string said;  // what the child wrote on its standard streams
  };

  utl_GuardedChild() = default;
  utl_GuardedChild(utl_GuardedChild const&) = delete;
  utl_GuardedChild& operator=(utl_GuardedChild const&) = delete;
  // A child still running is killed and reaped.
  ~utl_GuardedChild();

  // Forks a child that runs `work` with its reply descriptor and ends,
  // with status 0 when the work returns and 3 when it throws. Its standard
  // input reads nothing. `memory`: the address space the child may add to
  // this process's (0: no bound; none under the address sanitizer, whose
  // shadow memory is reserved up front). False when no channel or process
  // could be made (StartFailure, StartError).
  bool Fork(std::function<void(int reply)> const& work, std::size_t memory = 0);
  // Starts `program` (arguments[0] its name) with the default signal
  // actions and an empty signal mask, whatever this process set.
  bool Spawn(std::string const& program, std::vector<std::string> const& arguments);
  Failure StartFailure() const { return failure_; }
  int StartError() const { return error_; }  // errno of the failed step

  // Started by this process and not yet stopped.
  bool Running();

  // Sends `request` (spawned programs only; a fork takes its input from the
  // function), then reads the reply until `answered(reply)` holds, the
  // child closes its reply channel, or `seconds` pass. Of what the child
  // says, `saidLimit` bytes are kept and the rest read and dropped, so a
  // child that prints without end never blocks on it. The exchange is
  // abandoned once `abandon()` holds, asked while it waits: after a
  // twentieth of the time the exchange has run, between a thousandth and a
  // hundredth of a second; the child then still runs, to be stopped.
  Exchange Talk(std::string const& request, double seconds,
                std::function<bool(std::string const&)> const& answered = nullptr, std::size_t saidLimit = 1 << 16,
                std::function<bool()> const& abandon = nullptr);

  // Sends `bytes` (spawned programs only) without reading what comes
  // back, for at most `seconds`. False when they could not all be sent.
  bool Send(std::string const& bytes, double seconds);

  // Ends the child (killed when `kill`, else it ends by itself, as a
  // program does on its closed input) and reaps it. False when there was
  // none to reap; `status` gets its wait status otherwise.
  bool Stop(bool kill, int* status = nullptr);

private:
  void Close();
  void ForgetIfInherited();
  bool Channels(bool request, int child[3]);

  int request_ = -1, reply_ = -1, said_ = -1;
  pid_t pid_ = -1;
  pid_t owner_ = -1;
  Failure failure_ = NONE;
  int error_ = 0;
};
