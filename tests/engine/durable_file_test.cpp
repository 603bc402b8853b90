/*
 * Checks that a file is replaced as a whole or not at all. New bytes go to a temporary file in the
 * target's folder and take the target's place on Commit; a DurableFile destroyed without Commit
 * leaves the old file as it was. WriteFileDurably is tested as the single call, and DurableFile
 * step by step where a test needs to look between construction, Write and Commit. The fixture's
 * tests use real files in a scratch folder and often list it afterwards, so that a forgotten
 * temporary shows up as an extra name.
 */
#include "input/durable_file.h"

#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/engine/scratch_folder.h"

namespace eco {
namespace {

namespace fs = std::filesystem;

class DurableFileTest : public ScratchFolderTest {
 protected:
  // Writes with a plain stream, so that prepared files do not depend on the code under test. The
  // stream is a temporary object, so the file is flushed and closed when the statement ends.
  static void Put(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
  // Sorted because a directory iterator gives entries in no specified order, while the tests
  // compare whole lists.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(DurableFileTest, ReplacesTheFileKeepingItsPermissionsAndLeavesNoTemporary) {
  // The old content is much longer than the new, so an overwrite in place without truncation would
  // leave a tail that the comparison catches.
  Put(Path("p.ecocalc"), std::string(5000, 'o'));
  // The group's read bit is the telling one: a temporary created for its owner alone would lose it
  // when it replaces the target.
  fs::permissions(Path("p.ecocalc"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  WriteFileDurably(Path("p.ecocalc"), "new");
  EXPECT_EQ(Read(Path("p.ecocalc")), "new");
  EXPECT_EQ(fs::status(Path("p.ecocalc")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(Names(), std::vector<std::string>{"p.ecocalc"});
}

// A link is written through: the file it leads to changes, the link stays.
TEST_F(DurableFileTest, WritesThroughASymbolicLink) {
  fs::create_directories(dir_ / "real");
  Put(dir_ / "real" / "r.html", "old");
  // A relative link target is resolved from the link's own folder, not from the working directory.
  // The second link points at the first, so the whole chain has to be followed.
  fs::create_symlink("real/r.html", dir_ / "link.html");
  fs::create_symlink("link.html", dir_ / "link2.html");
  WriteFileDurably(Path("link2.html"), "new");
  // Renaming a temporary onto the link's own path would turn the link into a regular file and
  // leave the real one old.
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.html"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "link2.html"));
  EXPECT_EQ(Read(dir_ / "real" / "r.html"), "new");
  EXPECT_EQ(fs::directory_iterator(dir_ / "real")->path().filename(), "r.html");
  // A dangling link creates the file it names.
  fs::create_symlink("real/new.html", dir_ / "dangling.html");
  WriteFileDurably(Path("dangling.html"), "made");
  EXPECT_EQ(Read(dir_ / "real" / "new.html"), "made");
}

TEST_F(DurableFileTest, RefusesWhatIsNoRegularFileAndLeavesItAlone) {
  // An ordinary open of a FIFO for writing waits for a reader, so a writer that tried it would
  // hang here instead of refusing.
  ASSERT_EQ(::mkfifo(Path("fifo.pdf").c_str(), 0600), 0);
  fs::create_directories(dir_ / "folder.pdf");
  // The link itself is harmless to replace, but it leads to a device. The refusal has to judge
  // what the link leads to.
  fs::create_symlink("/dev/null", dir_ / "null.pdf");
  Put(Path("ro.pdf"), "keep");
  fs::permissions(Path("ro.pdf"), fs::perms::owner_read);
  const struct {
    const char* name;
    const char* russian;
  } cases[] = {
      {"fifo.pdf", "это не обычный файл (канал, устройство или сокет), заменять его нельзя"},
      {"folder.pdf", "это папка"},
      {"folder.pdf/", "это папка"},
      {"null.pdf", "это не обычный файл (канал, устройство или сокет), заменять его нельзя"},
      {"missing/r.pdf", "нет такой папки"},
      {"ro.pdf", "нет прав на запись"},
  };
  for (const auto& c : cases) {
    if (std::string(c.name) == "ro.pdf" && ::geteuid() == 0) continue;  // root may write anything
    try {
      WriteFileDurably(Path(c.name), "x");
      ADD_FAILURE() << c.name << " written";
    } catch (const FileWriteError& e) {
      EXPECT_EQ(e.Russian(), c.russian) << c.name;
      // The error carries the path as the caller gave it: for null.pdf that is the link, not the
      // device behind it.
      EXPECT_EQ(e.Path(), Path(c.name));
    }
  }
  EXPECT_EQ(fs::status(Path("fifo.pdf")).type(), fs::file_type::fifo);
  EXPECT_TRUE(fs::is_symlink(dir_ / "null.pdf"));
  EXPECT_EQ(Read(Path("ro.pdf")), "keep");
  // The exact list shows that no refusal left a temporary and that the absent folder "missing" was
  // not created.
  EXPECT_EQ(Names(), (std::vector<std::string>{"fifo.pdf", "folder.pdf", "null.pdf", "ro.pdf"}));
}

// The longest name a folder takes is still written: the temporary name is
// cut, not the target's, and never splits a character.
TEST_F(DurableFileTest, TargetNameAtTheLimitIsWritten) {
  // Names built by appending: GCC 12 at -O3 warns falsely (-Wrestrict) on
  // string + string.
  std::string latin(NAME_MAX - 5, 'a');
  latin.append(".html");
  // NAME_MAX counts bytes. Where it is 255, one 'b', 125 two-byte letters and the four bytes of
  // ".pdf" make exactly 255; the Latin name reaches it with 250 + 5. The remainder keeps the
  // length right for an odd limit.
  std::string cyrillic(NAME_MAX % 2, 'b');
  for (int i = 0; i < (NAME_MAX - 5) / 2; ++i) cyrillic.append("ж");
  cyrillic.append(".pdf");
  for (const std::string& name : {latin, cyrillic}) {
    ASSERT_LE(name.size(), std::size_t{NAME_MAX});
    // DurableFile is used directly because the temporary's name can be examined only before
    // Commit.
    DurableFile file(Path(name));
    const std::string temp = fs::path(file.TempPath()).filename().string();
    EXPECT_LE(temp.size(), std::size_t{NAME_MAX});
    EXPECT_TRUE(temp.starts_with('.'));
    file.Write("x");
    file.Commit();
    EXPECT_EQ(Read(Path(name)), "x");
  }
  EXPECT_EQ(Names().size(), 2u);
}

// A temporary left by a killed run goes at the next write in its folder;
// one a running writer holds stays, and so does a file merely like one.
TEST_F(DurableFileTest, TemporariesOfDeadRunsAreRemovedAtTheNextWrite) {
  const std::string stale = std::string(".r.pdf").append(kTemporaryMarker).append("a1B2c3");
  Put(Path(stale), "%PDF- half");
  // Left uncommitted across the write of r.pdf below. If that write removed this temporary, the
  // later Commit would have nothing to put in place.
  DurableFile running(Path("other.pdf"));
  running.Write("busy");
  // Differs from the stale name only in the part between ".r.pdf" and the last six characters, so
  // a clean-up matching on the leading dot or the ending alone would delete a user's file.
  const std::string unlike = ".r.pdf.part-a1B2c3";
  Put(Path(unlike), "user's");
  WriteFileDurably(Path("r.pdf"), "%PDF- whole");
  const std::vector<std::string> names = Names();
  EXPECT_EQ(std::count(names.begin(), names.end(), stale), 0);
  EXPECT_EQ(std::count(names.begin(), names.end(), unlike), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), fs::path(running.TempPath()).filename().string()), 1);
  running.Commit();
  EXPECT_EQ(Read(Path("other.pdf")), "busy");
  EXPECT_EQ(Names(), (std::vector<std::string>{unlike, "other.pdf", "r.pdf"}));
}

TEST_F(DurableFileTest, UncommittedFileLeavesTheOldOneAndNoTemporary) {
  Put(Path("r.html"), "old");
  {
    // The inner block ends the object's life without Commit, so its destructor has run before the
    // folder is examined.
    DurableFile file(Path("r.html"));
    file.Write("half of the new");
  }
  EXPECT_EQ(Read(Path("r.html")), "old");
  EXPECT_EQ(Names(), std::vector<std::string>{"r.html"});
}

TEST(RussianErrorText, NamesTheCommonCausesAndFallsBackToTheSystemText) {
  EXPECT_EQ(RussianErrorText(ENOSPC), "на диске нет места");
  EXPECT_EQ(RussianErrorText(EIO), "ошибка ввода-вывода");
  // Compared with strerror's own result, not a literal, because the system's wording varies with
  // platform and locale.
  EXPECT_EQ(RussianErrorText(EXDEV), std::strerror(EXDEV));
}

}  // namespace
}  // namespace eco
