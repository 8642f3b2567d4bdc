// Saving the results to a file; see resultfile.h.
#include "calc/compare/resultfile.h"

#include "calc/text.h"
#include "calc/textfile.h"

#include <xlsxwriter.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

namespace calc {
namespace {

std::string Failure(const std::filesystem::path &path, std::string reason) {
    if (reason.ends_with('.')) {
        reason.pop_back(); // the library's own words may end with one
    }
    return "The results could not be saved as \"" + path.string() + "\": " + reason + ".";
}

bool DiskFull(int error) {
    return error == ENOSPC || error == EDQUOT;
}

std::string Reason(int error) {
    return DiskFull(error) ? "the disk is full (" + ErrorText(error) + ")" : ErrorText(error);
}

// Whether the file system that holds the folder has no room left for an ordinary user.
bool NoRoomIn(const std::filesystem::path &folder) {
    struct statvfs room {};
    return ::statvfs(folder.c_str(), &room) == 0 && room.f_bavail == 0;
}

// The file a save writes: the path itself, or the file its symbolic links lead to (which need
// not exist yet), so that a link stays a link and its target takes the results.
std::filesystem::path Target(const std::filesystem::path &path) {
    std::filesystem::path target = path;
    std::error_code error;
    for (int hop = 0; hop < 40 && std::filesystem::is_symlink(target, error); ++hop) {
        const std::filesystem::path next = std::filesystem::read_symlink(target, error);
        if (error) {
            break;
        }
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return target;
}

// The mode a new file takes: what the user's umask leaves of rw-rw-rw-. The umask can only be
// read by setting it, and it is set back at once; no other thread of Kavo makes files.
mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// A name in the folder that no file had, made as an empty file only Kavo may open yet: a short
// name of its own, so that it is legal wherever the target's name is.
struct Temporary {
    std::filesystem::path Path;
    int Fd = -1;
    Temporary() = default;
    Temporary(const Temporary &) = delete;
    Temporary &operator=(const Temporary &) = delete;
    ~Temporary() {
        if (Fd >= 0) {
            ::close(Fd);
        }
        if (!Path.empty()) {
            ::unlink(Path.c_str()); // not renamed: nothing of it stays behind
        }
    }
};

int MakeTemporary(const std::filesystem::path &folder, Temporary &temporary) {
    std::string name = (folder / ".kavo-XXXXXX").string();
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    temporary.Path = name;
    temporary.Fd = fd;
    return 0;
}

// Gives the temporary file the owner and mode of the file it replaces, where there is one (a
// group or an owner that only the superuser may give is left as it is), else a new file's.
void TakeOwnerAndMode(int fd, const std::filesystem::path &target) {
    struct stat old {};
    if (::stat(target.c_str(), &old) != 0 || !S_ISREG(old.st_mode)) {
        ::fchmod(fd, NewFileMode());
        return;
    }
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
        (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    }
    ::fchmod(fd, old.st_mode & 07777);
}

int SyncFolder(const std::filesystem::path &folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    const int error = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

std::string WriteText(const std::string &text, int fd) {
    for (std::size_t written = 0; written < text.size();) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return Reason(errno);
        }
        written += static_cast<std::size_t>(n);
    }
    return {};
}

// The workbook library, loaded the first time a workbook is saved rather than with the
// program: with the libraries it brings (minizip, libcrypto) it would add 1.6 MiB and some
// milliseconds to every start-up, before the first window is drawn (bench/startup.py).
struct WorkbookLibrary {
    decltype(&workbook_new_opt) NewWorkbook = nullptr;
    decltype(&workbook_add_worksheet) AddWorksheet = nullptr;
    decltype(&worksheet_write_string) WriteString = nullptr;
    decltype(&worksheet_write_number) WriteNumber = nullptr;
    decltype(&workbook_close) Close = nullptr;
    decltype(&lxw_strerror) ErrorText = nullptr;
    std::string Problem; // why it could not be loaded; empty once loaded
};

template <class Function> void Take(void *library, const char *name, Function &function) {
    function = reinterpret_cast<Function>(::dlsym(library, name));
}

const WorkbookLibrary &Workbooks() {
    static const WorkbookLibrary loaded = [] {
        WorkbookLibrary l;
        void *library = ::dlopen(KAVO_XLSXWRITER_SONAME, RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            l.Problem =
                std::string("the workbook library could not be loaded (") + ::dlerror() + ")";
            return l;
        }
        Take(library, "workbook_new_opt", l.NewWorkbook);
        Take(library, "workbook_add_worksheet", l.AddWorksheet);
        Take(library, "worksheet_write_string", l.WriteString);
        Take(library, "worksheet_write_number", l.WriteNumber);
        Take(library, "workbook_close", l.Close);
        Take(library, "lxw_strerror", l.ErrorText);
        if (!l.NewWorkbook || !l.AddWorksheet || !l.WriteString || !l.WriteNumber || !l.Close ||
            !l.ErrorText) {
            l.Problem = "the workbook library " KAVO_XLSXWRITER_SONAME " lacks a function Kavo "
                        "uses";
        }
        return l;
    }();
    return loaded;
}

// The library writes the file by its name, into the temporary file that is already there, and
// its own scratch files into the same folder, so that a full disk is the target's disk.
std::string WriteWorkbook(const std::vector<ResultTable> &tables,
                          const std::filesystem::path &file) {
    const WorkbookLibrary &lxw = Workbooks();
    if (!lxw.Problem.empty()) {
        return lxw.Problem;
    }
    std::string folder = file.parent_path().string();
    lxw_workbook_options options{};
    options.tmpdir = folder.data();
    lxw_workbook *workbook = lxw.NewWorkbook(file.string().c_str(), &options);
    if (!workbook) {
        return "the workbook could not be made";
    }
    for (const ResultTable &table : tables) {
        lxw_worksheet *sheet = lxw.AddWorksheet(workbook, table.Title());
        if (!sheet) {
            lxw.Close(workbook);
            return std::string("the sheet \"") + table.Title() + "\" could not be made";
        }
        lxw_col_t column = 0;
        for (std::size_t j = 0; j < table.Columns(); ++j) {
            if (!table.Exchanged(j)) {
                continue;
            }
            lxw.WriteString(sheet, 0, column, table.Header(j).c_str(), nullptr);
            for (std::size_t r = 0; r < table.Rows(); ++r) {
                const ResultCell cell = table.Cell(r, j);
                const auto row = static_cast<lxw_row_t>(r + 1);
                if (!cell.Exchanged) {
                    continue;
                }
                if (cell.IsNumber) {
                    lxw.WriteNumber(sheet, row, column, cell.Value, nullptr);
                } else if (!cell.Text.empty()) {
                    lxw.WriteString(sheet, row, column, cell.Text.c_str(), nullptr);
                }
            }
            ++column;
        }
    }
    errno = 0;
    const lxw_error error = lxw.Close(workbook);
    const int writeError = errno;
    if (error == LXW_NO_ERROR) {
        return {};
    }
    if (DiskFull(writeError) || NoRoomIn(file.parent_path())) {
        return Reason(ENOSPC);
    }
    return lxw.ErrorText(error);
}

} // namespace

ResultFormat FormatOf(const std::filesystem::path &path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return extension == ".xlsx" ? ResultFormat::Workbook : ResultFormat::Tsv;
}

std::string SaveResults(const std::vector<ResultTable> &tables, const std::filesystem::path &path,
                        ResultFormat format) {
    const std::filesystem::path target = Target(path);
    const std::filesystem::path folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    Temporary temporary;
    if (const int error = MakeTemporary(folder, temporary); error != 0) {
        return Failure(path, Reason(error));
    }
    TakeOwnerAndMode(temporary.Fd, target);
    const std::string reason =
        format == ResultFormat::Workbook
            ? WriteWorkbook(tables, temporary.Path)
            : WriteText(WithFileLineEnds(ExchangeText(tables)), temporary.Fd);
    if (!reason.empty()) {
        return Failure(path, reason);
    }
    // On the disk before it takes the old file's name, so that a crash leaves the old file or
    // the new one, never an empty one; and the folder's entries with it.
    if (::fsync(temporary.Fd) != 0) {
        return Failure(path, Reason(errno));
    }
    const int closed = ::close(temporary.Fd) == 0 ? 0 : errno;
    temporary.Fd = -1;
    if (closed != 0) {
        return Failure(path, Reason(closed));
    }
    if (const int error = SyncFolder(folder); error != 0) {
        return Failure(path, Reason(error));
    }
    if (::rename(temporary.Path.c_str(), target.c_str()) != 0) {
        return Failure(path, Reason(errno));
    }
    temporary.Path.clear();
    if (const int error = SyncFolder(folder); error != 0) {
        return "The results were saved as \"" + path.string() +
               "\", but its folder could not be written to the disk: " + Reason(error) + ".";
    }
    return {};
}

} // namespace calc
