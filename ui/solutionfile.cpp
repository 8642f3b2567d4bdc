// Reading a file of loadings; see solutionfile.h.
#include "ui/solutionfile.h"

#include "calc/textfile.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace ui {

namespace {

FileReading Refused(const QString &problem, const QString &into) {
    FileReading refused;
    QString left = into;
    left[0] = left[0].toUpper();
    refused.Problem = problem + QStringLiteral(" %1 is left as it was.").arg(left);
    return refused;
}

} // namespace

QString FileName(const QByteArray &path) {
    return QStringLiteral("\u201C%1\u201D").arg(QFileInfo(QFile::decodeName(path)).fileName());
}

FileReading ReadSolutionFile(const QByteArray &path, qsizetype mostCharacters,
                             const QString &into) {
    const QString name = FileName(path);
    const QLocale english(QLocale::English);
    // No text the field may take is longer in bytes: a UTF-16 CR LF is four bytes for one
    // character. No more is ever read into memory, whatever size the file reports.
    const auto mostBytes = static_cast<std::size_t>(4 * mostCharacters + 4);
    const calc::FileBytes file = calc::ReadFileBytes(path.toStdString(), mostBytes);
    const auto reason = [&file] { return QString::fromStdString(calc::ErrorText(file.Error)); };
    switch (file.Result) {
    case calc::FileRead::Read:
        break;
    case calc::FileRead::CannotOpen:
        return Refused(QStringLiteral("Kavo cannot read the file %1: %2.").arg(name, reason()),
                       into);
    case calc::FileRead::NotAFile:
        return Refused(QStringLiteral("Kavo opens ordinary files only, and %1 is %2. Open the "
                                      "file that holds the loadings.")
                           .arg(name, QString::fromStdString(file.Kind)),
                       into);
    case calc::FileRead::TooLarge:
        return Refused((file.Size > 0
                            ? QStringLiteral("The file %1 is too large for %4: %2 bytes, "
                                             "and %4 holds at most %3 characters.")
                                  .arg(name, english.toString(file.Size))
                            : QStringLiteral("The file %1 is too large for %4: more than "
                                             "%2 bytes, and %4 holds at most %3 "
                                             "characters.")
                                  .arg(name, english.toString(static_cast<qulonglong>(mostBytes))))
                           .arg(english.toString(mostCharacters), into),
                       into);
    case calc::FileRead::ReadFailed:
        return Refused(QStringLiteral("Kavo could not read the file %1: %2.").arg(name, reason()),
                       into);
    }
    calc::FileText text = calc::DecodeFile(file.Bytes);
    switch (text.Kind) {
    case calc::FileKind::Workbook:
        return Refused(QStringLiteral("The file %1 is a spreadsheet workbook, not text. Save "
                                      "the sheet as CSV or as tab-separated text and open that, "
                                      "or copy its cells and paste them.")
                           .arg(name),
                       into);
    case calc::FileKind::Binary:
        return Refused(QStringLiteral("The file %1 is not text. Open the loadings saved as CSV, "
                                      "tab-separated or plain text, or copy them and paste "
                                      "them.")
                           .arg(name),
                       into);
    case calc::FileKind::Text:
        break;
    }
    if (text.Text.empty())
        return Refused(QStringLiteral("The file %1 is empty.").arg(name), into);
    FileReading reading;
    reading.Text = QString::fromUtf8(text.Text.data(), static_cast<qsizetype>(text.Text.size()));
    if (text.From == calc::Encoding::Windows1252)
        reading.Note = QStringLiteral("The file %1 is neither UTF-8 nor UTF-16 text, so Kavo "
                                      "read it as Windows-1252 (Western European). If a name "
                                      "looks wrong, save the file as UTF-8 and open it again.")
                           .arg(name);
    return reading;
}

} // namespace ui
