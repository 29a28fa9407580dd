// The guarded child: work that exits, aborts, crashes, throws, loops or
// prints ends or stays in its child, the parent learns how it ended, and
// nothing reaches the parent's process or its standard streams.
#include "utl_GuardedChild.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <stdexcept>
#include <string>

namespace {

void Write(int fd, std::string const& text) {
  for (std::size_t done = 0; done < text.size();) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += std::size_t(n);
  }
}

// What reached this process's standard output and error while `run` ran.
std::string Captured(std::function<void()> const& run) {
  std::fflush(nullptr);
  std::FILE* file = std::tmpfile();
  int out = ::dup(1), err = ::dup(2);
  ::dup2(::fileno(file), 1);
  ::dup2(::fileno(file), 2);
  run();
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  ::dup2(out, 1);
  ::dup2(err, 2);
  ::close(out);
  ::close(err);
  std::string text;
  std::rewind(file);
  for (int c; (c = std::fgetc(file)) != EOF;) text += char(c);
  std::fclose(file);
  return text;
}

// Prints on every road a library might take.
void Noise() {
  std::cout << "noise on cout" << std::endl;
  std::cerr << "noise on cerr" << std::endl;
  std::printf("noise from printf\n");
  std::fflush(stdout);
  Write(1, "noise on descriptor 1\n");
  Write(2, "noise on descriptor 2\n");
}

bool FinishedCleanly(int status) { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }

}  // namespace

TEST(GuardedChild, ForkedWorkEndsOnlyItsChildWhateverItDoes) {
  enum Expect { EXIT_CODE, SIGNAL, NOT_CLEAN };
  struct Row {
    char const* name;
    std::function<void(int)> work;
    utl_GuardedChild::Ending ending;
    Expect expect;
    int value;
    char const* reply;
  } const rows[] = {
      {"returns", [](int reply) { Noise(), Write(reply, "done"); }, utl_GuardedChild::CLOSED, EXIT_CODE, 0, "done"},
      {"calls exit", [](int reply) { Noise(), Write(reply, "part"), std::exit(7); }, utl_GuardedChild::CLOSED,
       EXIT_CODE, 7, "part"},
      {"calls _exit", [](int) { Noise(), ::_exit(5); }, utl_GuardedChild::CLOSED, EXIT_CODE, 5, ""},
      {"throws", [](int) { Noise(), throw std::runtime_error("thrown"); }, utl_GuardedChild::CLOSED, EXIT_CODE, 3,
       ""},
      {"aborts", [](int) { Noise(), std::abort(); }, utl_GuardedChild::CLOSED, SIGNAL, SIGABRT, ""},
      // The address sanitizer turns a crash into an exit of its own.
      {"crashes", [](int) { Noise(), std::raise(SIGSEGV); }, utl_GuardedChild::CLOSED, NOT_CLEAN, 0, ""},
      {"loops", [](int) {
         Noise();
         for (;;) ::pause();
       },
       utl_GuardedChild::TIMED_OUT, SIGNAL, SIGKILL, ""},
  };
  for (Row const& row : rows) {
    SCOPED_TRACE(row.name);
    utl_GuardedChild child;
    utl_GuardedChild::Exchange x;
    int status = -1;
    std::string reached = Captured([&] {
      ASSERT_TRUE(child.Fork(row.work));
      EXPECT_TRUE(child.Running());
      x = child.Talk("", row.ending == utl_GuardedChild::TIMED_OUT ? 0.3 : 30.0);
      EXPECT_TRUE(child.Stop(x.ending == utl_GuardedChild::TIMED_OUT, &status));
    });
    EXPECT_EQ(reached, "");
    EXPECT_EQ(x.ending, row.ending);
    EXPECT_EQ(x.reply, row.reply);
    EXPECT_NE(x.said.find("noise on descriptor 2"), std::string::npos) << x.said;
    EXPECT_FALSE(child.Running());
    switch (row.expect) {
      case EXIT_CODE:
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), row.value);
        break;
      case SIGNAL:
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), row.value);
        break;
      case NOT_CLEAN:
        EXPECT_FALSE(FinishedCleanly(status));
        break;
    }
  }
}

TEST(GuardedChild, AChildThatPrintsWithoutEndNeitherBlocksNorReachesTheProcess) {
  utl_GuardedChild child;
  utl_GuardedChild::Exchange x;
  int status = -1;
  std::string reached = Captured([&] {
    ASSERT_TRUE(child.Fork([](int reply) {
      std::string line(1000, 'x');
      line += '\n';
      for (int i = 0; i < 4000; ++i) Write(1, line);  // far beyond any pipe's buffer
      Write(reply, "after");
    }));
    x = child.Talk("", 60.0, nullptr, 5000);
    child.Stop(false, &status);
  });
  EXPECT_EQ(reached, "");
  EXPECT_EQ(x.ending, utl_GuardedChild::CLOSED);
  EXPECT_EQ(x.reply, "after");
  EXPECT_EQ(x.said.size(), 5000u);
  EXPECT_TRUE(FinishedCleanly(status));
}

TEST(GuardedChild, ASpawnedProgramServesRequestsUntilItsInputCloses) {
  utl_GuardedChild child;
  ASSERT_TRUE(child.Spawn("/bin/sh", {"sh", "-c", "echo ready; while read -r line; do echo \"<$line>\" >&3; done"}));
  auto line = [](std::string const& got) { return !got.empty() && got.back() == '\n'; };
  for (std::string word : {"one", "two", "three"}) {
    utl_GuardedChild::Exchange x = child.Talk(word + "\n", 30.0, line);
    EXPECT_EQ(x.ending, utl_GuardedChild::ANSWERED);
    EXPECT_EQ(x.reply, "<" + word + ">\n");
    EXPECT_EQ(x.said, word == "one" ? "ready\n" : "");
    EXPECT_TRUE(child.Running());
  }
  int status = -1;
  EXPECT_TRUE(child.Stop(false, &status));
  EXPECT_TRUE(FinishedCleanly(status));
  EXPECT_FALSE(child.Running());
}

TEST(GuardedChild, ASpawnedProgramThatEndsOrHangsEndsOnlyItself) {
  struct Row {
    char const* script;
    utl_GuardedChild::Ending ending;
    bool signalled;
    int value;
  } const rows[] = {
      {"echo said; exit 4", utl_GuardedChild::CLOSED, false, 4},
      {"echo said; kill -SEGV $$", utl_GuardedChild::CLOSED, true, SIGSEGV},
      {"echo said; kill -ABRT $$", utl_GuardedChild::CLOSED, true, SIGABRT},
      {"echo said; exec sleep 60", utl_GuardedChild::TIMED_OUT, true, SIGKILL},
  };
  for (Row const& row : rows) {
    SCOPED_TRACE(row.script);
    utl_GuardedChild child;
    utl_GuardedChild::Exchange x;
    int status = -1;
    std::string reached = Captured([&] {
      ASSERT_TRUE(child.Spawn("/bin/sh", {"sh", "-c", row.script}));
      x = child.Talk("a request\n", row.ending == utl_GuardedChild::TIMED_OUT ? 0.3 : 30.0,
                     [](std::string const& got) { return !got.empty(); });
      EXPECT_TRUE(child.Stop(x.ending == utl_GuardedChild::TIMED_OUT, &status));
    });
    EXPECT_EQ(reached, "");
    EXPECT_EQ(x.ending, row.ending);
    EXPECT_EQ(x.reply, "");
    EXPECT_EQ(x.said, "said\n");
    if (row.signalled) {
      ASSERT_TRUE(WIFSIGNALED(status));
      EXPECT_EQ(WTERMSIG(status), row.value);
    } else {
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), row.value);
    }
  }
}

// An exchange the caller abandons ends soon after its predicate holds,
// whatever the time left, with what the child said so far; the child
// still runs until it is stopped. A predicate that holds at once ends the
// exchange before any wait.
TEST(GuardedChild, AnAbandonedExchangeEndsSoonAndLeavesTheChildToStop) {
  for (double after : {0.0, 0.3}) {
    SCOPED_TRACE(after);
    utl_GuardedChild child;
    ASSERT_TRUE(child.Spawn("/bin/sh", {"sh", "-c", "echo said; exec sleep 60"}));
    auto const start = std::chrono::steady_clock::now();
    auto since = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    int asked = 0;
    utl_GuardedChild::Exchange x = child.Talk(
        "a request\n", 60.0, nullptr, 1 << 16, [&] { return ++asked, since() >= after; });
    double const took = since();
    EXPECT_EQ(x.ending, utl_GuardedChild::ABANDONED);
    EXPECT_EQ(x.reply, "");
    EXPECT_GE(took, after);
    EXPECT_LT(took, after + 5.0);
    if (after > 0.0) EXPECT_GT(asked, 2);
    else EXPECT_EQ(asked, 1);
    EXPECT_TRUE(child.Running());
    int status = -1;
    EXPECT_TRUE(child.Stop(true, &status));
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
  }
}

TEST(GuardedChild, AProgramThatCannotStartIsReportedAndNothingRuns) {
  utl_GuardedChild child;
  EXPECT_FALSE(child.Spawn("/no/such/program", {"program"}));
  EXPECT_EQ(child.StartFailure(), utl_GuardedChild::NO_PROCESS);
  EXPECT_EQ(child.StartError(), ENOENT);
  EXPECT_FALSE(child.Running());
  utl_GuardedChild::Exchange x = child.Talk("x", 1.0);
  EXPECT_EQ(x.ending, utl_GuardedChild::CLOSED);
  EXPECT_EQ(x.reply, "");
  EXPECT_FALSE(child.Stop(true));
}

TEST(GuardedChild, AForkedCopyOfTheStarterLeavesItsChildAlone) {
  utl_GuardedChild server;
  ASSERT_TRUE(server.Spawn("/bin/sh", {"sh", "-c", "while read -r line; do echo \"<$line>\" >&3; done"}));
  // A fork of this process sees no child in `server`, and stopping it
  // there neither kills nor closes the parent's.
  utl_GuardedChild probe;
  ASSERT_TRUE(probe.Fork([&](int reply) {
    bool const seen = server.Running();
    server.Stop(true);
    Write(reply, seen ? "seen" : "not seen");
  }));
  utl_GuardedChild::Exchange p = probe.Talk("", 30.0);
  EXPECT_EQ(p.reply, "not seen");
  probe.Stop(false);
  ASSERT_TRUE(server.Running());
  utl_GuardedChild::Exchange x =
      server.Talk("still\n", 30.0, [](std::string const& got) { return !got.empty() && got.back() == '\n'; });
  EXPECT_EQ(x.ending, utl_GuardedChild::ANSWERED);
  EXPECT_EQ(x.reply, "<still>\n");
}
