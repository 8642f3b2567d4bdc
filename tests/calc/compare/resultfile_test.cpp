// Tests of saving the results: a file replaced keeps its mode and owner, a symbolic link stays
// and its target takes the results, a name as long as the system allows is saved, nothing
// temporary is left, and a full disk (a small tmpfs of a mount namespace of the test's own) is
// named as such with the old file left byte for byte.
#include "calc/compare/resultfile.h"

#include "calc/compare/compare.h"
#include "calc/text.h"
#include "calc/textfile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Tables {
    calc::SolutionPair Pair;
    calc::Comparison Figures;
    std::vector<calc::ResultTable> All;
};

// The tables of a comparison of two solutions of `variables` rows.
const Tables &Results(int variables = 12) {
    static std::map<int, Tables> made;
    if (auto found = made.find(variables); found != made.end()) {
        return found->second;
    }
    std::string a, b;
    for (int i = 0; i < variables; ++i) {
        a += "v" + std::to_string(i) + "\t." + std::to_string(10 + (i * 37) % 89) + "\t-." +
             std::to_string(10 + (i * 53) % 89) + "\n";
        b += "v" + std::to_string(i) + "\t." + std::to_string(10 + (i * 41) % 89) + "\t-." +
             std::to_string(10 + (i * 29) % 89) + "\n";
    }
    Tables &t = made[variables];
    const calc::PairReading reading = calc::ReadSolutions(a, b);
    EXPECT_TRUE(reading.Read);
    t.Pair = reading.Pair;
    t.Figures = calc::Compare(t.Pair);
    t.All = calc::ResultTables(t.Pair, t.Figures, nullptr);
    return t;
}

std::string Contents(const fs::path &file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void Put(const fs::path &file, const std::string &bytes, fs::perms mode) {
    std::ofstream(file, std::ios::binary) << bytes;
    fs::permissions(file, mode);
}

fs::perms Mode(const fs::path &file) {
    return fs::status(file).permissions();
}

// The names in a folder, hidden ones too.
std::vector<std::string> Names(const fs::path &folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry &entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class SaveResultsTest : public testing::Test {
protected:
    fs::path mFolder;
    void SetUp() override {
        char folder[] = "/tmp/kavo-save-XXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        mFolder = folder;
    }
    void TearDown() override { fs::remove_all(mFolder); }
};

TEST_F(SaveResultsTest, KeepsTheModeFollowsTheLinkAndTakesAnyLegalName) {
    const std::string tsv = calc::WithFileLineEnds(calc::ExchangeText(Results().All));
    const fs::perms rw = fs::perms::owner_read | fs::perms::owner_write;
    const fs::perms rwr = rw | fs::perms::group_read;
    fs::create_directory(mFolder / "other");
    struct Case {
        const char *name;
        std::function<fs::path(const fs::path &)> make; // the path saved onto
        fs::path written;                               // the file that must hold the results
        fs::perms mode;
    };
    const Case cases[]{
        {"a 0600 file stays 0600",
         [&](const fs::path &f) {
             Put(f / "private.tsv", "old", rw);
             return f / "private.tsv";
         },
         mFolder / "private.tsv", rw},
        {"a new file takes the umask's mode", [](const fs::path &f) { return f / "new.tsv"; },
         mFolder / "new.tsv", rwr}, // umask 027 below
        {"a link to a 0640 file in another folder",
         [&](const fs::path &f) {
             Put(f / "other" / "target.tsv", "old", rwr);
             fs::create_symlink("other/target.tsv", f / "link.tsv");
             return f / "link.tsv";
         },
         mFolder / "other" / "target.tsv", rwr},
        {"a link whose target is not there yet",
         [&](const fs::path &f) {
             fs::create_symlink(f / "other" / "later.tsv", f / "dangling.tsv");
             return f / "dangling.tsv";
         },
         mFolder / "other" / "later.tsv", rwr},
        {"a name of 250 characters",
         [&](const fs::path &f) {
             fs::path file = f / (std::string(246, 'n') + ".tsv");
             Put(file, "old", rw);
             return file;
         },
         mFolder / (std::string(246, 'n') + ".tsv"), rw},
    };
    const mode_t mask = ::umask(027);
    for (const Case &c : cases) {
        const fs::path path = c.make(mFolder);
        const bool link = fs::is_symlink(path);
        std::vector<std::string> here = Names(mFolder), other = Names(mFolder / "other");
        std::vector<std::string> &gains = c.written.parent_path() == mFolder ? here : other;
        if (std::find(gains.begin(), gains.end(), c.written.filename()) == gains.end()) {
            gains.push_back(c.written.filename());
            std::sort(gains.begin(), gains.end());
        }
        EXPECT_EQ(calc::SaveResults(Results().All, path, calc::ResultFormat::Tsv), "") << c.name;
        EXPECT_EQ(Contents(c.written), tsv) << c.name;
        EXPECT_EQ(Mode(c.written), c.mode) << c.name;
        EXPECT_EQ(fs::is_symlink(path), link) << c.name;
        // Nothing temporary stays, beside the link or beside its target.
        EXPECT_EQ(Names(mFolder), here) << c.name;
        EXPECT_EQ(Names(mFolder / "other"), other) << c.name;
    }
    ::umask(mask);
}

// The workbook's library writes the file by its name: the mode and the link hold for it too.
TEST_F(SaveResultsTest, AWorkbookKeepsTheModeAndTheLink) {
    const fs::perms rw = fs::perms::owner_read | fs::perms::owner_write;
    fs::create_directory(mFolder / "other");
    Put(mFolder / "other" / "book.xlsx", "old", rw);
    fs::create_symlink(mFolder / "other" / "book.xlsx", mFolder / "book.xlsx");
    EXPECT_EQ(calc::SaveResults(Results().All, mFolder / "book.xlsx", calc::ResultFormat::Workbook),
              "");
    EXPECT_TRUE(fs::is_symlink(mFolder / "book.xlsx"));
    EXPECT_TRUE(Contents(mFolder / "other" / "book.xlsx").starts_with("PK\x03\x04"));
    EXPECT_EQ(Mode(mFolder / "other" / "book.xlsx"), rw);
    EXPECT_EQ(Names(mFolder / "other"), std::vector<std::string>{"book.xlsx"});
}

// Only the superuser may give a file to another user: a replaced file keeps its owner then.
TEST_F(SaveResultsTest, KeepsTheOwner) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only the superuser may give a file to another owner";
    }
    const fs::path file = mFolder / "theirs.tsv";
    Put(file, "old", fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_EQ(::chown(file.c_str(), 12345, 23456), 0);
    EXPECT_EQ(calc::SaveResults(Results().All, file, calc::ResultFormat::Tsv), "");
    struct stat status {};
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, 12345U);
    EXPECT_EQ(status.st_gid, 23456U);
}

// A real full disk: a tmpfs of 256 KiB mounted in a mount namespace of a child's own (as the
// superuser, or as a user mapped to root in a user namespace), filled up but for a few bytes.
// Each format's save says the disk is full, and the old file is left byte for byte with nothing
// beside it. The child reports what it saw through a pipe.
std::string SaveOnAFullDisk(calc::ResultFormat format, const fs::path &mountPoint,
                            const std::vector<calc::ResultTable> &tables, bool &skipped) {
    int channel[2];
    if (::pipe(channel) != 0) {
        return "no pipe";
    }
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        const auto say = [&](const std::string &text) {
            (void)!::write(channel[1], text.data(), text.size());
            ::_exit(0);
        };
        const int flags = uid == 0 ? CLONE_NEWNS : CLONE_NEWNS | CLONE_NEWUSER;
        if (::unshare(flags) != 0) {
            say("SKIP no mount namespace: " + calc::ErrorText(errno));
        }
        if (uid != 0) {
            std::ofstream("/proc/self/setgroups") << "deny";
            std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
            std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
        }
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=256k") != 0) {
            say("SKIP no tmpfs: " + calc::ErrorText(errno));
        }
        const fs::path old = mountPoint / "results.tsv";
        std::ofstream(old, std::ios::binary) << "old results";
        {
            std::ofstream filler(mountPoint / "filler", std::ios::binary);
            const std::string block(4096, 'x');
            const auto size = static_cast<std::streamsize>(block.size());
            while (filler.write(block.data(), size)) {
                filler.flush();
            }
        }
        const std::string message = calc::SaveResults(tables, old, format);
        std::string names;
        for (const std::string &name : Names(mountPoint)) {
            names += " " + name;
        }
        say(message + "|" + Contents(old) + "|" + names);
    }
    ::close(channel[1]);
    std::string heard;
    char buffer[4096];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;) {
        heard.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    skipped = heard.starts_with("SKIP");
    return heard;
}

TEST_F(SaveResultsTest, NamesAFullDiskAndLeavesTheOldFile) {
    // Results of 2,000 variables: far more than the room left on the disk.
    const std::vector<calc::ResultTable> &tables = Results(2000).All;
    for (const calc::ResultFormat format :
         {calc::ResultFormat::Tsv, calc::ResultFormat::Workbook}) {
        bool skipped = false;
        const std::string heard = SaveOnAFullDisk(format, mFolder, tables, skipped);
        if (skipped) {
            GTEST_SKIP() << heard;
        }
        const std::string path = (mFolder / "results.tsv").string();
        EXPECT_EQ(heard, "The results could not be saved as \"" + path +
                             "\": the disk is full (No space left on device).|old results| "
                             "filler results.tsv")
            << (format == calc::ResultFormat::Tsv ? "tsv" : "xlsx");
    }
}

} // namespace
