#include "cmdK_CommandDeliveryRole.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "nex_Exception.h"
#include "omu_CallJournal.h"
#include "omu_History.h"
#include "pyt_InterpreterRole.h"

namespace {
[[noreturn]] void CannotWriteJournal(cow_String const& path, int error) {
  atr_String message("Cannot write the journal file ");
  message << path << ": " << std::strerror(error);
  NEX_THROW(nex_TextException(message));
}

// The journal file, open for appending (or written afresh), closed when it goes.
class JournalWriter {
public:
  JournalWriter(cow_String const& path, bool started) : path_(path) {
    fd_ = ::open(path.Text(), O_WRONLY | O_CREAT | O_CLOEXEC | (started ? O_APPEND : O_TRUNC), 0666);
    if (fd_ < 0) CannotWriteJournal(path, errno);
  }
  ~JournalWriter() { ::close(fd_); }
  JournalWriter(JournalWriter const&) = delete;
  JournalWriter& operator=(JournalWriter const&) = delete;
  void Write(cow_String const& text) {
    std::string line(text.View());
    if (!text.EndsWith("\n")) line += '\n';
    char const* from = line.data();
    std::size_t n = line.size();
    while (n > 0) {
      ssize_t put = ::write(fd_, from, n);
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) CannotWriteJournal(path_, put == 0 ? ENOSPC : errno);
      from += put;
      n -= std::size_t(put);
    }
  }

private:
  cow_String path_;
  int fd_;
};
}  // namespace

void cmdK_CommandDeliveryRole::ProcessCommand(cow_String const& text) {
  pyt_InterpreterRole::CheckCommandText(text);
  omu_KeepNewest(delivered_, text);
  JournalWriter journal(journalFile_, started_);
  started_ = true;
  Restore restore = keeper_ ? keeper_() : Restore();
  omu_CallJournalCounts const before = omu_GetCallJournalCounts();
  try {
    {
      omu_CommandCallScope const outermost;
      pyt_InterpreterRole::Instance().RunCommand(text, false);
    }
    // A command of unjournalled calls only (showing a sketch, fitting the
    // view) leaves no line.
    omu_CallJournalCounts const after = omu_GetCallJournalCounts();
    bool const silent = after.unjournalled > before.unjournalled && after.journalled == before.journalled;
    if (silent) return;
    journal.Write(text);
    omu_KeepNewest(journalled_, text);
  } catch (...) {
    if (restore) restore();
    throw;
  }
}

void cmdK_CommandDeliveryRole::Journal(cow_String const& text) {
  JournalWriter out(journalFile_, started_);
  started_ = true;
  out.Write(text);
  omu_KeepNewest(journalled_, text);
}

void cmdK_CommandDeliveryRole::SetJournalFile(cow_String const& path) {
  journalFile_ = path;
  started_ = false;
  journalled_.Clear();
}
