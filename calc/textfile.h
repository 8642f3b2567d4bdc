// The text of a file as Kavo reads it: the encodings that spreadsheets and statistics programs
// save text in, and the files that are not text at all, told apart from their bytes alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace calc {

enum class FileKind {
    Text,
    Workbook, // a zip archive (.xlsx, .ods) or a compound document (.xls): no text to read
    Binary,   // bytes that no text holds: a NUL or another control character
};

enum class Encoding {
    Utf8,        // valid UTF-8 without a byte order mark (plain ASCII included)
    Utf8Bom,     // UTF-8 after its byte order mark
    Utf16Le,     // UTF-16 after the mark FF FE, as a spreadsheet's "Unicode Text" saves it
    Utf16Be,     // UTF-16 after the mark FE FF
    Windows1252, // any other bytes: each byte a character of the Windows Western code page
};

struct FileText {
    FileKind Kind = FileKind::Text;
    Encoding From = Encoding::Utf8;
    std::string Text; // UTF-8 without the byte order mark; empty unless Kind is Text
};

// Reads the bytes of a file as text. A byte order mark decides UTF-8 or UTF-16; without one,
// bytes that are valid UTF-8 are UTF-8 and any others Windows-1252 (so that every byte is read
// as some character and nothing is dropped). A file that starts as a zip archive or a compound
// document is a Workbook; one whose text holds a control character other than Tab, line feed,
// vertical tab, form feed and carriage return (a NUL above all), or UTF-16 with an odd number
// of bytes or a lone surrogate, is Binary. Line ends are kept as they are.
FileText DecodeFile(std::string_view bytes);

enum class FileRead {
    Read,
    CannotOpen, // no such file, no right to read it, …: Error says which
    NotAFile,   // a folder, a named pipe, a device or a socket: Kind names it
    TooLarge,   // more bytes than the reader takes
    ReadFailed, // opened, but reading it failed: Error says why
};

// What reading a file gave: its bytes, or why there are none.
struct FileBytes {
    FileRead Result = FileRead::Read;
    std::string Bytes;      // the whole file, when Read
    std::string Kind;       // what the path names when it is NotAFile: "a folder", …
    int Error = 0;          // the system's error number for CannotOpen and ReadFailed
    std::uint64_t Size = 0; // the size the file reports when TooLarge; 0 where it reported none
};

// The system's words for an error number ("No such file or directory").
std::string ErrorText(int error);

// Reads the ordinary file at path (the bytes the system names it by; a symbolic link is
// followed) whole, and nothing else: a folder, a named pipe, a device or a socket is refused
// from its status before it is opened, so that nothing waits for a writer or reads without end,
// and what is opened is checked to be the file that was looked at. At most mostBytes are read,
// whatever size the file reports (a file of the system's that reports 0 may hold more), and a
// read that fails says so rather than giving an empty file.
FileBytes ReadFileBytes(const std::string &path, std::size_t mostBytes);

} // namespace calc
