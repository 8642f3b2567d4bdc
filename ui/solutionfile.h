// Reading a file of loadings as the solution fields and lists take it: an ordinary file only,
// within a size, decoded as the calculator's text (UTF-8, UTF-16 or Windows-1252), or refused
// with a message that names the file.
#pragma once

#include <QByteArray>
#include <QString>

namespace ui {

// The file dialog's choices: the forms a table of loadings is saved in, or any file.
inline constexpr char kSolutionFiles[] =
    "Tables as text (*.csv *.tsv *.tab *.txt *.dat);;All files (*)";

// A file's text for a solution field, or why it has none; and what the user should know of a
// text that went in.
struct FileReading {
    QString Text;
    QString Problem;
    QString Note;
};

// The name of a file in a message, in quotes, from the bytes of its path.
QString FileName(const QByteArray &path);

// The text of the file at path (the bytes the system names it by) for a place that takes at
// most mostCharacters; `into` names that place in the messages ("the field", "the list").
FileReading ReadSolutionFile(const QByteArray &path, qsizetype mostCharacters, const QString &into);

} // namespace ui
