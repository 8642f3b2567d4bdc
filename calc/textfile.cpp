// Reading the bytes of a file as text; see textfile.h.
#include "calc/textfile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <system_error>

#ifdef _WIN32
#include <filesystem>
#include <fstream>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace calc {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";
// The signatures of the files a spreadsheet saves its workbooks in.
constexpr std::string_view kZip = "PK\x03\x04";
constexpr std::string_view kCompoundDocument = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

// Windows-1252 from 0x80 to 0x9F; the rest of the code page is Latin-1. The five bytes the code
// page leaves undefined stand for the C1 controls of their number, as Windows reads them.
constexpr std::array<char32_t, 32> kWindows1252High{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Control characters that no text of loadings holds; Tab and the line ends are text.
bool IsForeignControl(char32_t ch) {
    const bool c0 = ch < 0x20 && ch != '\t' && ch != '\n' && ch != '\v' && ch != '\f' && ch != '\r';
    return c0 || (ch >= 0x7F && ch <= 0x9F);
}

void AppendUtf8(std::string &out, char32_t ch) {
    if (ch < 0x80) {
        out += static_cast<char>(ch);
    } else if (ch < 0x800) {
        out += static_cast<char>(0xC0 | (ch >> 6));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
        out += static_cast<char>(0xE0 | (ch >> 12));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (ch >> 18));
        out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    }
}

std::uint8_t Byte(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint8_t>(bytes[at]);
}

// The character of the UTF-8 sequence at pos and its length; length 0 where no valid sequence
// starts there (a stray continuation byte, a cut sequence, an overlong form, a surrogate, or a
// value beyond U+10FFFF).
std::size_t Utf8Sequence(std::string_view bytes, std::size_t pos, char32_t &ch) {
    const std::uint8_t lead = Byte(bytes, pos);
    if (lead < 0x80) {
        ch = lead;
        return 1;
    }
    std::size_t length = 0;
    char32_t least = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        least = 0x80;
        ch = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        least = 0x800;
        ch = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        least = 0x10000;
        ch = lead & 0x07;
    } else {
        return 0;
    }
    if (pos + length > bytes.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const std::uint8_t next = Byte(bytes, pos + k);
        if ((next & 0xC0) != 0x80)
            return 0;
        ch = (ch << 6) | (next & 0x3F);
    }
    if (ch < least || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF))
        return 0;
    return length;
}

// The text when the bytes are valid UTF-8 throughout; Kind Binary for a foreign control.
bool ReadUtf8(std::string_view bytes, FileText &file) {
    for (std::size_t pos = 0; pos < bytes.size();) {
        char32_t ch = 0;
        const std::size_t length = Utf8Sequence(bytes, pos, ch);
        if (length == 0)
            return false;
        if (IsForeignControl(ch))
            file.Kind = FileKind::Binary;
        pos += length;
    }
    if (file.Kind == FileKind::Text)
        file.Text.assign(bytes);
    return true;
}

void ReadUtf16(std::string_view bytes, bool littleEndian, FileText &file) {
    if (bytes.size() % 2 != 0) {
        file.Kind = FileKind::Binary;
        return;
    }
    const auto unit = [&](std::size_t at) -> char32_t {
        const char32_t first = Byte(bytes, at), second = Byte(bytes, at + 1);
        return littleEndian ? first | second << 8 : first << 8 | second;
    };
    file.Text.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size(); at += 2) {
        char32_t ch = unit(at);
        if (ch >= 0xD800 && ch <= 0xDBFF && at + 2 < bytes.size()) {
            const char32_t low = unit(at + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                ch = 0x10000 + ((ch - 0xD800) << 10) + (low - 0xDC00);
                at += 2;
            }
        }
        if ((ch >= 0xD800 && ch <= 0xDFFF) || IsForeignControl(ch)) {
            file.Kind = FileKind::Binary;
            file.Text.clear();
            return;
        }
        AppendUtf8(file.Text, ch);
    }
}

void ReadWindows1252(std::string_view bytes, FileText &file) {
    file.Text.reserve(bytes.size() + bytes.size() / 8);
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        const std::uint8_t byte = Byte(bytes, at);
        const char32_t ch =
            byte >= 0x80 && byte <= 0x9F ? kWindows1252High[byte - 0x80] : char32_t{byte};
        if (IsForeignControl(ch)) {
            file.Kind = FileKind::Binary;
            file.Text.clear();
            return;
        }
        AppendUtf8(file.Text, ch);
    }
}

} // namespace

FileText DecodeFile(std::string_view bytes) {
    FileText file;
    if (bytes.starts_with(kZip) || bytes.starts_with(kCompoundDocument)) {
        file.Kind = FileKind::Workbook;
        return file;
    }
    if (bytes.starts_with(kUtf8Mark)) {
        file.From = Encoding::Utf8Bom;
        bytes.remove_prefix(kUtf8Mark.size());
    } else if (bytes.starts_with(kUtf16LeMark) || bytes.starts_with(kUtf16BeMark)) {
        const bool littleEndian = bytes.starts_with(kUtf16LeMark);
        file.From = littleEndian ? Encoding::Utf16Le : Encoding::Utf16Be;
        ReadUtf16(bytes.substr(2), littleEndian, file);
        return file;
    }
    if (ReadUtf8(bytes, file))
        return file;
    // Not UTF-8: a file with a UTF-8 mark whose bytes break it is read the same way, since its
    // mark says less than its bytes.
    file.From = Encoding::Windows1252;
    ReadWindows1252(bytes, file);
    return file;
}

std::string ErrorText(int error) {
    return std::generic_category().message(error);
}

#ifndef _WIN32
namespace {

// What a status that is not an ordinary file's names, in the words of a message.
std::string KindOf(const struct stat &status) {
    if (S_ISDIR(status.st_mode))
        return "a folder";
    if (S_ISFIFO(status.st_mode))
        return "a named pipe (FIFO)";
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
        return "a device";
    if (S_ISSOCK(status.st_mode))
        return "a socket";
    return "something other than an ordinary file";
}

// Closes the descriptor however the reading ends.
struct Descriptor {
    int Fd;
    explicit Descriptor(int fd) : Fd(fd) {}
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor() {
        if (Fd >= 0)
            ::close(Fd);
    }
};

} // namespace

FileBytes ReadFileBytes(const std::string &path, std::size_t mostBytes) {
    FileBytes file;
    struct stat looked {};
    if (::stat(path.c_str(), &looked) != 0) {
        file.Result = FileRead::CannotOpen;
        file.Error = errno;
        return file;
    }
    if (!S_ISREG(looked.st_mode)) {
        file.Result = FileRead::NotAFile;
        file.Kind = KindOf(looked);
        return file;
    }
    if (static_cast<std::uint64_t>(looked.st_size) > mostBytes) {
        file.Result = FileRead::TooLarge;
        file.Size = static_cast<std::uint64_t>(looked.st_size);
        return file;
    }
    // Without blocking: should a pipe have taken the file's place since, opening it must not
    // wait for a writer; the check after it then refuses it.
    const Descriptor in(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (in.Fd < 0) {
        file.Result = FileRead::CannotOpen;
        file.Error = errno;
        return file;
    }
    struct stat opened {};
    if (::fstat(in.Fd, &opened) != 0 || !S_ISREG(opened.st_mode) ||
        opened.st_dev != looked.st_dev || opened.st_ino != looked.st_ino) {
        file.Result = FileRead::NotAFile;
        file.Kind =
            S_ISREG(opened.st_mode) ? "a file that changed while it was opened" : KindOf(opened);
        return file;
    }
    // One byte beyond the limit tells a file that holds more than it reported.
    const std::size_t wanted = mostBytes + 1;
    file.Bytes.resize(
        std::min<std::uint64_t>(wanted, static_cast<std::uint64_t>(opened.st_size) + 1));
    std::size_t held = 0;
    for (;;) {
        if (held == file.Bytes.size()) {
            if (held >= wanted)
                break;
            file.Bytes.resize(std::min(wanted, std::max<std::size_t>(2 * held, 65536)));
        }
        const ssize_t got = ::read(in.Fd, file.Bytes.data() + held, file.Bytes.size() - held);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            file.Result = FileRead::ReadFailed;
            file.Error = errno;
            file.Bytes.clear();
            return file;
        }
        if (got == 0)
            break;
        held += static_cast<std::size_t>(got);
    }
    if (held > mostBytes) {
        file.Result = FileRead::TooLarge;
        file.Bytes.clear();
        return file;
    }
    file.Bytes.resize(held);
    return file;
}
#else
FileBytes ReadFileBytes(const std::string &path, std::size_t mostBytes) {
    FileBytes file;
    std::error_code error;
    const std::filesystem::path name = std::filesystem::u8path(path);
    const auto status = std::filesystem::status(name, error);
    if (error) {
        file.Result = FileRead::CannotOpen;
        file.Error = error.value();
        return file;
    }
    if (!std::filesystem::is_regular_file(status)) {
        file.Result = FileRead::NotAFile;
        file.Kind = std::filesystem::is_directory(status) ? "a folder" : "not an ordinary file";
        return file;
    }
    std::ifstream in(name, std::ios::binary);
    if (!in) {
        file.Result = FileRead::CannotOpen;
        file.Error = errno;
        return file;
    }
    file.Bytes.resize(mostBytes + 1);
    in.read(file.Bytes.data(), static_cast<std::streamsize>(file.Bytes.size()));
    if (in.bad()) {
        file.Result = FileRead::ReadFailed;
        file.Error = errno;
        file.Bytes.clear();
        return file;
    }
    file.Bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (file.Bytes.size() > mostBytes) {
        file.Result = FileRead::TooLarge;
        file.Bytes.clear();
    }
    return file;
}
#endif

} // namespace calc
