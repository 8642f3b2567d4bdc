// Tests of reading a file: its bytes read whole from an ordinary file only, within a bound, what
// is no ordinary file refused; and the bytes read as text in each encoding a spreadsheet or a
// statistics program saves, the byte order marks, the fallback to Windows-1252, and the files
// that are not text.
#include "calc/textfile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <random>
#include <string>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using calc::Encoding;
using calc::FileKind;

struct DecodeCase {
    std::string name;
    std::string bytes;
    FileKind kind;
    Encoding from;
    std::string text; // UTF-8
};

void PrintTo(const DecodeCase &c, std::ostream *os) {
    *os << c.name;
}

std::string CaseName(const testing::TestParamInfo<DecodeCase> &info) {
    return info.param.name;
}

// "Ä,0.5" with CR LF, as a spreadsheet's "Unicode Text" (UTF-16 LE after its mark) holds it.
const std::string kUtf16Le{"\xFF\xFE\xC4\x00,\x00"
                           "0\x00.\x00"
                           "5\x00\r\x00\n\x00",
                           16};
const std::string kUtf16Be{"\xFE\xFF\x00\xC4\x00,\x00"
                           "0\x00.\x00"
                           "5\x00\r\x00\n",
                           16};

class DecodeFileTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeFileTest, ReadsTheBytes) {
    const DecodeCase &c = GetParam();
    const calc::FileText file = calc::DecodeFile(c.bytes);
    EXPECT_EQ(file.Kind, c.kind);
    if (c.kind == FileKind::Text) {
        EXPECT_EQ(file.From, c.from);
    }
    EXPECT_EQ(file.Text, c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Text, DecodeFileTest,
    testing::Values(
        DecodeCase{"EmptyFile", "", FileKind::Text, Encoding::Utf8, ""},
        DecodeCase{"AsciiCsv", "\"\",\"MR1\"\r\n\"v1\",0.5\r\n", FileKind::Text, Encoding::Utf8,
                   "\"\",\"MR1\"\r\n\"v1\",0.5\r\n"},
        DecodeCase{"TsvWithLfAndFormFeed", "\tF1\nv1\t.5\f\n", FileKind::Text, Encoding::Utf8,
                   "\tF1\nv1\t.5\f\n"},
        DecodeCase{"Utf8Names", "Größe;\xE2\x88\x92,5\r\n", FileKind::Text, Encoding::Utf8,
                   "Größe;\xE2\x88\x92,5\r\n"},
        DecodeCase{"Utf8FourByteCharacter", "\xF0\x9F\x98\x80\t.5", FileKind::Text, Encoding::Utf8,
                   "\xF0\x9F\x98\x80\t.5"},
        DecodeCase{"Utf8MarkDropped", "\xEF\xBB\xBFItem,F1\r\n", FileKind::Text, Encoding::Utf8Bom,
                   "Item,F1\r\n"},
        DecodeCase{"Utf8MarkOnly", "\xEF\xBB\xBF", FileKind::Text, Encoding::Utf8Bom, ""},
        DecodeCase{"Utf16LittleEndian", kUtf16Le, FileKind::Text, Encoding::Utf16Le, "Ä,0.5\r\n"},
        DecodeCase{"Utf16BigEndian", kUtf16Be, FileKind::Text, Encoding::Utf16Be, "Ä,0.5\r\n"},
        DecodeCase{"Utf16SurrogatePair", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), FileKind::Text,
                   Encoding::Utf16Le, "\xF0\x9F\x98\x80"},
        // Bytes that are not UTF-8 are a Western code page's: every byte a character.
        DecodeCase{"Windows1252Latin1",
                   "Gr\xF6\xDF"
                   "e;0,5",
                   FileKind::Text, Encoding::Windows1252, "Größe;0,5"},
        DecodeCase{"Windows1252High", "\x80\x96\x93x\x94\x9F", FileKind::Text,
                   Encoding::Windows1252, "€–“x”Ÿ"},
        DecodeCase{"CutUtf8SequenceAtEnd", "v1\t\xC3", FileKind::Text, Encoding::Windows1252,
                   "v1\tÃ"},
        DecodeCase{"OverlongUtf8", "\xC0\xAF", FileKind::Text, Encoding::Windows1252, "À¯"},
        DecodeCase{"Utf8Surrogate", "\xED\xA0\x80", FileKind::Text, Encoding::Windows1252,
                   "í\xC2\xA0€"},
        DecodeCase{"Utf8MarkOverBrokenUtf8", "\xEF\xBB\xBF\xE9t\xE9", FileKind::Text,
                   Encoding::Windows1252, "été"}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    NotText, DecodeFileTest,
    testing::Values(DecodeCase{"XlsxZip", std::string("PK\x03\x04\x14\x00\x06\x00", 8),
                               FileKind::Workbook, Encoding::Utf8, ""},
                    DecodeCase{"XlsCompoundDocument",
                               std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\x00\x00", 10),
                               FileKind::Workbook, Encoding::Utf8, ""},
                    DecodeCase{"NulInUtf8", std::string("0.5\x00\x00", 5), FileKind::Binary,
                               Encoding::Utf8, ""},
                    DecodeCase{"EscapeInUtf8", "0.5\x1B[0m", FileKind::Binary, Encoding::Utf8, ""},
                    DecodeCase{"NulInWindows1252", std::string("\xE9\x00", 2), FileKind::Binary,
                               Encoding::Utf8, ""},
                    // UTF-16 without its mark: every other byte a NUL.
                    DecodeCase{"Utf16WithoutMark",
                               std::string("0\x00.\x00"
                                           "5\x00",
                                           6),
                               FileKind::Binary, Encoding::Utf8, ""},
                    DecodeCase{"Utf16OddLength",
                               std::string("\xFF\xFE"
                                           "0\x00.",
                                           5),
                               FileKind::Binary, Encoding::Utf8, ""},
                    DecodeCase{"Utf16LoneSurrogate",
                               std::string("\xFF\xFE\x3D\xD8"
                                           "0\x00",
                                           6),
                               FileKind::Binary, Encoding::Utf8, ""},
                    DecodeCase{"Utf16Nul", std::string("\xFF\xFE\x00\x00", 4), FileKind::Binary,
                               Encoding::Utf8, ""},
                    DecodeCase{"UndefinedWindows1252Byte", "\xE9\x81", FileKind::Binary,
                               Encoding::Utf8, ""}),
    CaseName);

// Random texts of any characters a text may hold, written in each encoding with its mark,
// come back as they were written; and whatever bytes come, a text read is valid UTF-8.
std::string Utf8Of(const std::u32string &text) {
    std::string out;
    for (const char32_t ch : text) {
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
    return out;
}

std::string Utf16Of(const std::u32string &text, bool littleEndian) {
    std::string out = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
    const auto unit = [&](char32_t u) {
        const char high = static_cast<char>(u >> 8), low = static_cast<char>(u & 0xFF);
        out += littleEndian ? low : high;
        out += littleEndian ? high : low;
    };
    for (const char32_t ch : text) {
        if (ch < 0x10000) {
            unit(ch);
        } else {
            unit(0xD800 + ((ch - 0x10000) >> 10));
            unit(0xDC00 + ((ch - 0x10000) & 0x3FF));
        }
    }
    return out;
}

TEST(DecodeFileProperty, EveryEncodingComesBackAsWritten) {
    std::mt19937 random(20261225);
    // Tab, the line ends, printable ASCII, Latin-1, the rest of the first plane, and beyond it.
    const auto character = [&random]() -> char32_t {
        switch (random() % 5) {
        case 0:
            return U"\t\r\n"[random() % 3];
        case 1:
            return 0x20 + random() % 0x5F;
        case 2:
            return 0xA0 + random() % 0x60;
        case 3: {
            const char32_t ch = 0x100 + random() % (0xFFFE - 0x100);
            return (ch >= 0xD800 && ch <= 0xDFFF) || ch == 0xFEFF ? U'x' : ch; // no mark
        }
        default:
            return 0x10000 + random() % 0x100000;
        }
    };
    for (int round = 0; round < 2000; ++round) {
        std::u32string text(random() % 40, U' ');
        for (char32_t &ch : text)
            ch = character();
        const std::string utf8 = Utf8Of(text);
        for (const auto &[bytes, from] :
             {std::pair{utf8, Encoding::Utf8}, std::pair{"\xEF\xBB\xBF" + utf8, Encoding::Utf8Bom},
              std::pair{Utf16Of(text, true), Encoding::Utf16Le},
              std::pair{Utf16Of(text, false), Encoding::Utf16Be}}) {
            const calc::FileText file = calc::DecodeFile(bytes);
            ASSERT_EQ(file.Kind, FileKind::Text) << "round " << round;
            ASSERT_EQ(file.From, from) << "round " << round;
            ASSERT_EQ(file.Text, utf8) << "round " << round;
        }
    }
}

TEST(DecodeFileProperty, AnyBytesReadAsTextAreUtf8) {
    std::mt19937 random(4242);
    for (int round = 0; round < 5000; ++round) {
        std::string bytes(random() % 24, ' ');
        for (char &byte : bytes)
            byte = static_cast<char>(random() % 2 ? 0x80 + random() % 0x80 : random() % 0x100);
        const calc::FileText file = calc::DecodeFile(bytes);
        if (file.Kind != FileKind::Text)
            continue;
        const calc::FileText again = calc::DecodeFile(file.Text);
        ASSERT_EQ(again.Kind, FileKind::Text) << "round " << round;
        ASSERT_NE(again.From, Encoding::Windows1252) << "round " << round; // valid UTF-8
    }
}

// Reading a file whole, and refusing what is no ordinary file before it could hang or fill
// the memory: each case returns at once (a FIFO opened for reading would wait for a writer,
// /dev/zero never ends).
class ReadFileBytesTest : public testing::Test {
protected:
    std::string mFolder;

    void SetUp() override {
        char folder[] = "/tmp/kavo-read-XXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        mFolder = folder;
    }
    void TearDown() override { std::filesystem::remove_all(mFolder); }

    std::string Write(const std::string &name, const std::string &bytes) {
        std::string path = mFolder + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
};

TEST_F(ReadFileBytesTest, RefusesWhatIsNoOrdinaryFile) {
    const std::string fifo = mFolder + "/pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string socket = mFolder + "/socket";
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket.c_str());
    ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    const std::string link = mFolder + "/to-pipe";
    std::filesystem::create_symlink(fifo, link);
    const struct {
        std::string path;
        std::string kind;
    } cases[]{{fifo, "a named pipe (FIFO)"}, {link, "a named pipe (FIFO)"},
              {"/dev/zero", "a device"},     {"/dev/urandom", "a device"},
              {mFolder, "a folder"},         {socket, "a socket"}};
    for (const auto &c : cases) {
        const calc::FileBytes file = calc::ReadFileBytes(c.path, 1000);
        EXPECT_EQ(file.Result, calc::FileRead::NotAFile) << c.path;
        EXPECT_EQ(file.Kind, c.kind) << c.path;
        EXPECT_TRUE(file.Bytes.empty()) << c.path;
    }
    ::close(listening);
}

TEST_F(ReadFileBytesTest, ReadsAnOrdinaryFileWithinItsBoundAndSaysWhatFailed) {
    const std::string ten = Write("ten.csv", "0123456789");
    EXPECT_EQ(calc::ReadFileBytes(ten, 10).Bytes, "0123456789");
    EXPECT_EQ(calc::ReadFileBytes(ten, 100).Bytes, "0123456789");
    const calc::FileBytes beyond = calc::ReadFileBytes(ten, 9);
    EXPECT_EQ(beyond.Result, calc::FileRead::TooLarge);
    EXPECT_EQ(beyond.Size, 10U);
    EXPECT_TRUE(beyond.Bytes.empty());
    const calc::FileBytes empty = calc::ReadFileBytes(Write("empty.csv", ""), 10);
    EXPECT_EQ(empty.Result, calc::FileRead::Read);
    EXPECT_TRUE(empty.Bytes.empty());

    // The system's files report a size of 0 and hold more: read to the bound, never past it.
    const calc::FileBytes status = calc::ReadFileBytes("/proc/self/status", 1'000'000);
    EXPECT_EQ(status.Result, calc::FileRead::Read);
    EXPECT_TRUE(status.Bytes.starts_with("Name:")) << status.Bytes.substr(0, 40);
    const calc::FileBytes bounded = calc::ReadFileBytes("/proc/self/status", 100);
    EXPECT_EQ(bounded.Result, calc::FileRead::TooLarge);
    EXPECT_EQ(bounded.Size, 0U); // the size it reported
    // /proc/self/mem is an ordinary file of size 0 whose first page cannot be read: a failed
    // read, not an empty file.
    const calc::FileBytes memory = calc::ReadFileBytes("/proc/self/mem", 1000);
    EXPECT_EQ(memory.Result, calc::FileRead::ReadFailed);
    EXPECT_EQ(memory.Error, EIO);
    EXPECT_EQ(calc::ErrorText(memory.Error), "Input/output error");

    const calc::FileBytes missing = calc::ReadFileBytes(mFolder + "/missing.csv", 10);
    EXPECT_EQ(missing.Result, calc::FileRead::CannotOpen);
    EXPECT_EQ(calc::ErrorText(missing.Error), "No such file or directory");
    if (::geteuid() != 0) { // root reads whatever its mode says
        const std::string locked = Write("locked.csv", "1");
        std::filesystem::permissions(locked, std::filesystem::perms::none);
        EXPECT_EQ(calc::ReadFileBytes(locked, 10).Error, EACCES);
    }
}

} // namespace
