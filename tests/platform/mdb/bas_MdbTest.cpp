// The model database: working copies and Replace, cheap shared copies,
// repositories, and saving and opening the whole database.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bas_PartHost.h"
#include "cls_Format.h"
#include "cls_WriteVisitor.h"
#include "omu_CommandException.h"
#include "tst_Model.h"
#include "tst_Support.h"

namespace {

class MdbTest : public tst_ModelFixture {
protected:
  // Model-1 with Part-1 (two toy features, the second on the first) and Part-2.
  static bas_Mdb Build() {
    bas_Mdb mdb = bas_Basis::Fetch();
    ftr_FeatureList& list = tst_AddPart(mdb, "Part-1").GetFeatureList();
    list.RegenerateFeatureAndAppend(std::make_unique<tst_ToyFeature>(&list, 2.0));
    list.RegenerateFeatureAndAppend(std::make_unique<tst_ToyFeature>(&list, 3.0, 1));
    tst_AddPart(mdb, "Part-2", ftr_ORPHAN_MESH_PART_KIND);
    return mdb;
  }
};

// A change on a working copy abandoned by an exception leaves the current
// database as it was; Replace makes a working copy current.
TEST_F(MdbTest, WorkingCopyAndReplace) {
  bas_Basis::Replace(Build());
  try {
    bas_Mdb work = bas_Basis::Fetch();
    ftr_FeatureList& list = work.GetModel("Model-1")->GetPart("Part-1")->GetFeatureList();
    list.RegenerateFeatureAndAppend(std::make_unique<tst_ToyFeature>(&list, 10.0));
    bas_PartHost::Instance()->RemovePart(work, "Model-1", "Part-2");
    work.AddModel("Model-2");
    NEX_THROW(nex_TextException(atr_String("abandoned")));
  } catch (nex_TextException const&) {
  }
  bas_Mdb const& current = bas_Basis::Current();
  EXPECT_EQ(current.Models().Count(), 1);
  EXPECT_NE(current.ConstGetModel("Model-1")->ConstGetPart("Part-2"), nullptr);
  ftr_FeatureList const& list = current.ConstGetModel("Model-1")->ConstGetPart("Part-1")->ConstGetFeatureList();
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(tst_ToyVolume(list), 5.0);

  bas_Mdb work = bas_Basis::Fetch();
  work.AddModel("Model-2");
  bas_Basis::Replace(work);
  EXPECT_EQ(bas_Basis::Current().Models().Count(), 2);
  EXPECT_EQ(bas_Basis::Current().Models().Keys(), (cow_List<cow_String>{"Model-1", "Model-2"}));
}

// Copies share models and parts until one copy changes them.
TEST_F(MdbTest, CopiesShareUntilChanged) {
  bas_Mdb a = Build();
  bas_Mdb b = a;
  EXPECT_TRUE(a.Models().Handle("Model-1")->SharesWith(*b.Models().Handle("Model-1")));
  b.GetModel("Model-1")->GetPart("Part-2")->SetName("Renamed inside");
  EXPECT_FALSE(a.Models().Handle("Model-1")->SharesWith(*b.Models().Handle("Model-1")));
  bas_NewModel const& ma = *a.ConstGetModel("Model-1");
  bas_NewModel const& mb = *b.ConstGetModel("Model-1");
  EXPECT_NE(ma.ConstGetPart("Part-2"), mb.ConstGetPart("Part-2"));
  EXPECT_TRUE(ma.SharesRootAssemblyWith(mb));
  EXPECT_EQ(ma.ConstGetPart("Part-2")->GetName(), "Part-2");
  EXPECT_EQ(mb.ConstGetPart("Part-2")->GetName(), "Renamed inside");
}

// Names are unique; an entry keeps its id through a rename.
TEST_F(MdbTest, RepositoryNamesAndIds) {
  bas_Mdb mdb = Build();
  bas_NewModel& model = *mdb.GetModel("Model-1");
  bas_PartHost& parts = *bas_PartHost::Instance();
  unsigned id = model.GetPartId("Part-2");
  EXPECT_NE(id, 0u);
  EXPECT_EQ(model.GetPartId("Part-9"), 0u);
  EXPECT_TRUE(parts.RenamePart(mdb, "Model-1", "Part-2", "Mesh part"));
  EXPECT_EQ(model.GetPartId("Mesh part"), id);
  EXPECT_EQ(parts.PartNames(mdb, "Model-1"), (cow_List<cow_String>{"Mesh part", "Part-1"}));
  EXPECT_NE(model.ConstGetPart("Mesh part"), nullptr);
  EXPECT_EQ(model.ConstGetPart("Part-2"), nullptr);
  EXPECT_THROW(mdb.AddModel("Model-1"), omu_KeyErrorException);
  EXPECT_EQ(model.ConstGetRootAssembly().PrimaryObjectKind(), ftr_ROOT_ASSEMBLY_KIND);
  EXPECT_EQ(model.ConstGetRootAssembly().ConstGetFeatureList().GetTheory().space, 128);
}

// A saved database opens with every object; replay gives the same results,
// and new ids do not collide with stored ones.
TEST_F(MdbTest, SaveAndOpenKeepEveryObject) {
  bas_Mdb mdb = Build();
  mdb.AddModel("Model-2");
  bas_PartHost::Instance()->RemovePart(mdb, "Model-1", "Part-2");
  tst_AddPart(mdb, "Part-3");
  std::string path = tst_TempPath("mdb_roundtrip.trv");
  mdb.Save(path);
  bas_Mdb back = bas_Mdb::Open(path);
  std::remove(path.c_str());

  EXPECT_EQ(back.Models().Keys(), mdb.Models().Keys());
  bas_NewModel& model = *back.GetModel("Model-1");
  EXPECT_EQ(bas_PartHost::Instance()->PartNames(back, "Model-1"), (cow_List<cow_String>{"Part-1", "Part-3"}));
  EXPECT_EQ(model.GetPartId("Part-3"), 3u);
  EXPECT_EQ(model.ConstGetRootAssembly().PrimaryObjectKind(), ftr_ROOT_ASSEMBLY_KIND);
  ftr_FeatureList& list = model.GetPart("Part-1")->GetFeatureList();
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.ConstGet(2)->GetParentIDs(), cow_List<int>{1});
  ASSERT_TRUE(list.Regenerate());
  EXPECT_EQ(tst_ToyVolume(list), 5.0);
  tst_AddPart(back, "Part-4");
  EXPECT_EQ(back.GetModel("Model-1")->GetPartId("Part-4"), 4u);
  // Writing what was read gives a file that reads the same.
  bas_Mdb again = bas_Mdb::FromBytes(back.ToBytes());
  EXPECT_EQ(bas_PartHost::Instance()->PartNames(again, "Model-1"), bas_PartHost::Instance()->PartNames(back, "Model-1"));
}

// A damaged database file is refused with a clear error, never a crash.
TEST_F(MdbTest, DamagedFileIsRefused) {
  std::vector<uint8_t> bytes = Build().ToBytes();
  std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + long(bytes.size() / 2));
  EXPECT_THROW(bas_Mdb::FromBytes(cut), cls_FileException);
  for (std::size_t i = cls_Format::HeaderSize; i + 4 < bytes.size(); i += 3) {
    std::vector<uint8_t> bad = bytes;
    bad[i] ^= 0x41;
    cls_Format::Reseal(bad);
    try {
      bas_Mdb::FromBytes(bad);
    } catch (nex_Exception const&) {
    }
  }
  EXPECT_THROW(bas_Mdb::Open("/nonexistent/dir/file.trv"), cls_FileException);
}

// A save that cannot be completed leaves the file saved before as it was,
// and a completed save replaces it whole; neither leaves a file beside it.
TEST_F(MdbTest, FailedSaveKeepsTheEarlierFile) {
  std::string dir = tst_TempPath("mdb_failedsave");
  mkdir(dir.c_str(), 0700);
  std::string path = dir + "/db.trv";
  bas_Mdb first = Build();
  first.Save(path);
  bas_Mdb second = Build();
  second.AddModel("Model-2");
  {
    // A file size limit below the new file's size makes the write fail.
    struct rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    struct rlimit small = saved;
    small.rlim_cur = 64;
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    try {
      second.Save(path);
      ADD_FAILURE() << "save reported success";
    } catch (cls_FileException const& e) {
      EXPECT_EQ(std::string(e.AsString().Text()), "Cannot write the database file " + path + ": File too large");
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
  }
  EXPECT_EQ(bas_Mdb::Open(path).Models().Keys(), first.Models().Keys());
  second.Save(path);
  EXPECT_EQ(bas_Mdb::Open(path).Models().Keys(), second.Models().Keys());
  std::remove(path.c_str());
  EXPECT_EQ(rmdir(dir.c_str()), 0) << "a file was left beside the database";
}

// Saving never writes through a file or link planted where it works: the
// new file is made exclusively, and a target that is not a regular file (a
// link, a FIFO, a device, a directory) is refused and left as it is. Paths
// with a NUL byte are refused whole.
TEST_F(MdbTest, SavingAndOpeningRefuseHostilePaths) {
  std::string dir = tst_TempPath("mdb_hostile");
  mkdir(dir.c_str(), 0700);
  std::string path = dir + "/db.trv", victim = dir + "/victim";
  { std::FILE* f = std::fopen(victim.c_str(), "w"); std::fputs("keep me", f); std::fclose(f); }
  // Links at the names an earlier version wrote through, and at the target.
  ASSERT_EQ(symlink(victim.c_str(), (path + ".tmp").c_str()), 0);
  ASSERT_EQ(symlink(victim.c_str(), path.c_str()), 0);
  EXPECT_THROW_TEXT(Build().Save(path), cls_FileException,
                    "Cannot write the database file " + path + ": it is not a regular file");
  char kept[16] = {};
  { std::FILE* f = std::fopen(victim.c_str(), "r"); std::fread(kept, 1, 15, f); std::fclose(f); }
  EXPECT_STREQ(kept, "keep me");
  struct stat st;
  ASSERT_EQ(lstat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link was replaced";
  std::remove(path.c_str());
  Build().Save(path);
  ASSERT_EQ(lstat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(bas_Mdb::Open(path).Models().Keys(), Build().Models().Keys());

  std::string nul("db\0.trv", 7);
  EXPECT_THROW_TEXT(Build().Save(cow_String(dir + "/" + nul)), cls_FileException,
                    "Cannot write the database file " + dir + "/db\\0.trv: the path holds a NUL byte");
  EXPECT_THROW_TEXT(bas_Mdb::Open(cow_String(path + std::string("\0x", 2))), cls_FileException,
                    "Cannot open the database file " + path + "\\0x: the path holds a NUL byte");
  // What is not a regular file is refused without reading it (or waiting
  // for a writer).
  std::string fifo = dir + "/fifo.trv";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (std::string const& special : {fifo, std::string("/dev/zero"), dir})
    EXPECT_THROW_TEXT(bas_Mdb::Open(cow_String(special)), cls_FileException,
                      "Cannot open the database file " + special + ": it is not a regular file");
  // Nor is one written over: the FIFO, the directory (and a device, tried
  // only where a fault could not replace it) stay.
  std::vector<std::string> specials{fifo, dir};
  if (geteuid() != 0) specials.push_back("/dev/null");
  for (std::string const& special : specials) {
    struct stat before;
    ASSERT_EQ(lstat(special.c_str(), &before), 0);
    EXPECT_THROW_TEXT(Build().Save(cow_String(special)), cls_FileException,
                      "Cannot write the database file " + special + ": it is not a regular file");
    ASSERT_EQ(lstat(special.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode, before.st_mode) << special;
    EXPECT_EQ(st.st_ino, before.st_ino) << special;
  }
  for (std::string const& f : {path, path + ".tmp", victim, fifo}) std::remove(f.c_str());
  EXPECT_EQ(rmdir(dir.c_str()), 0) << "a file was left beside the database";
}

// The files in a directory, sorted.
std::vector<std::string> Listing(std::string const& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A save killed once its new file is complete, before the rename, leaves
// the earlier file as it was and its whole temporary beside it; the next
// save of that target removes the temporary, but never one a live save
// holds, nor a file of another name.
TEST_F(MdbTest, TheNextSaveRemovesTheTemporaryOfAKilledSave) {
  std::string dir = tst_TempPath("mdb_killed");
  mkdir(dir.c_str(), 0700);
  std::string path = dir + "/db.trv", reference = tst_TempPath("mdb_killed_reference.trv");
  bas_Mdb first = Build();
  first.Save(path);
  bas_Mdb second = Build();
  second.AddModel("Model-2");
  second.Save(reference);
  struct stat whole;
  ASSERT_EQ(stat(reference.c_str(), &whole), 0);
  std::remove(reference.c_str());

  std::fflush(nullptr);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    cls_Writer::SetBeforeRenameHook([] { raise(SIGKILL); });
    second.Save(path);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the save was not stopped";
  std::vector<std::string> left = Listing(dir);
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0], "db.trv");
  std::string temp = dir + "/" + left[1];
  struct stat st;
  ASSERT_EQ(stat(temp.c_str(), &st), 0);
  EXPECT_EQ(st.st_size, whole.st_size) << "the temporary is not the whole new file";
  EXPECT_EQ(bas_Mdb::Open(path).Models().Keys(), first.Models().Keys());

  // A temporary a live save holds (locked), and a file of another name, stay.
  std::string live = path + ".trvsave.Ab3xYz", other = path + ".backup";
  for (std::string const& f : {live, other}) {
    std::FILE* out = std::fopen(f.c_str(), "w");
    std::fputs("in use", out);
    std::fclose(out);
  }
  int held = open(live.c_str(), O_RDONLY);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  second.Save(path);
  EXPECT_EQ(Listing(dir), (std::vector<std::string>{"db.trv", "db.trv.backup", "db.trv.trvsave.Ab3xYz"}));
  EXPECT_EQ(bas_Mdb::Open(path).Models().Keys(), second.Models().Keys());
  close(held);
  first.Save(path);
  EXPECT_EQ(Listing(dir), (std::vector<std::string>{"db.trv", "db.trv.backup"}));
  EXPECT_EQ(bas_Mdb::Open(path).Models().Keys(), first.Models().Keys());
  for (std::string const& f : {path, other}) std::remove(f.c_str());
  EXPECT_EQ(rmdir(dir.c_str()), 0);
}

}  // namespace
