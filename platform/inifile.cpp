/*
 * Treats the ini file as a plain list of text lines. Every lookup goes the same way: LoadLines
 * reads the file, FindSection marks out a section and FindKey searches it. A write merges the
 * values in FPending into the loaded lines, changes them and saves the whole list again. FLock is
 * held from loading to saving, so threads sharing one object cannot lose each other's changes. It
 * is not recursive, so code that holds it must not call a public method that locks.
 */
#include "platform/inifile.h"

#include <QFile>
#include <QSaveFile>

namespace {

bool SameName(const QString& A, const QString& B) { return A.trimmed().compare(B.trimmed(), Qt::CaseInsensitive) == 0; }

// Text behind the closing bracket is ignored, so "[Game] ; note" gives "Game". Without a closing
// bracket the line is no header. Name changes only on success.
bool ParseSection(const QString& Line, QString& Name) {
    const QString t = Line.trimmed();
    if (!t.startsWith('['))
        return false;
    const qsizetype close = t.indexOf(']');
    if (close < 0)
        return false;
    Name = t.mid(1, close - 1).trimmed();
    return true;
}

// Splits at the first equals sign: " Key = a=b " gives "Key" and "a=b". A line that starts with
// the sign has no key and is refused.
bool ParseKey(const QString& Line, QString& Key, QString& Value) {
    const QString t = Line.trimmed();
    if (t.isEmpty() || t.startsWith(';') || t.startsWith('#') || t.startsWith('['))
        return false;
    const qsizetype eq = t.indexOf('=');
    if (eq <= 0)
        return false;
    Key = t.left(eq).trimmed();
    if (Key.isEmpty())
        return false;
    Value = t.mid(eq + 1).trimmed();
    return true;
}

// Lines of the first section of that name: the header at First, its body up to End.
struct TSectionRange {
    // The body runs from First + 1 to End - 1; End itself is the next header or the number of
    // lines. First stays -1 when the section is missing.
    qsizetype First = -1;
    qsizetype End = -1;
    bool Found() const { return First >= 0; }
};

// For the lines "[A]", "x=1", "[B]", looking for A gives First 0 and End 2; looking for B gives
// First 2 and End 3.
TSectionRange FindSection(const QStringList& Lines, const QString& Section) {
    TSectionRange range;
    QString name;
    for (qsizetype i = 0; i < Lines.size(); ++i) {
        if (!ParseSection(Lines[i], name))
            continue;
        // Tested before the name is compared, so a second header of the same name ends the range
        // instead of moving First to it.
        if (range.Found()) {
            range.End = i;
            return range;
        }
        if (SameName(name, Section))
            range.First = i;
    }
    if (range.Found())
        range.End = Lines.size();
    return range;
}

// The first match wins, and Value is left alone when there is none. SetValue searches through here
// too, so it changes the very line that a read returns.
qsizetype FindKey(const QStringList& Lines, const TSectionRange& Range, const QString& Ident,
                  QString* Value = nullptr) {
    if (!Range.Found())
        return -1;
    QString key, value;
    for (qsizetype i = Range.First + 1; i < Range.End; ++i) {
        if (ParseKey(Lines[i], key, value) && SameName(key, Ident)) {
            if (Value)
                *Value = value;
            return i;
        }
    }
    return -1;
}

void CheckSectionName(const QString& Section) {
    const QString t = Section.trimmed();
    // A closing bracket would cut the name short when the header is parsed again, and a line break
    // would split the header in two.
    if (t.isEmpty() || t.contains(']') || t.contains('\n') || t.contains('\r'))
        throw EIniFileError("Invalid ini section name: " + Section.toStdString());
}

void CheckKeyName(const QString& Ident) {
    const QString t = Ident.trimmed();
    // An equals sign would move the point where ParseKey splits the line, and a leading bracket,
    // semicolon or hash would stop the line from being read as a key at all.
    if (t.isEmpty() || t.contains('=') || t.contains('\n') || t.contains('\r') || t.startsWith('[') ||
        t.startsWith(';') || t.startsWith('#'))
        throw EIniFileError("Invalid ini key name: " + Ident.toStdString());
}

} // namespace

TIniFile::TIniFile(const QString& FileName) : FFileName(FileName) {}

QStringList TIniFile::LoadLines() const {
    QFile file(FFileName);
    if (!file.exists())
        return {};
    // A file that exists but cannot be opened raises instead of reading as empty; otherwise a
    // write would replace all its settings with the one new value.
    if (!file.open(QIODevice::ReadOnly))
        throw EIniFileError("Unable to read " + FFileName.toStdString());
    QString text = QString::fromUtf8(file.readAll());
    // A byte order mark left in front would keep the first line from starting with '[', and its
    // section would not be found. SaveLines does not write the mark back.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QStringList lines = text.split('\n');
    // "a\nb\n" splits into "a", "b" and an empty piece. SaveLines ends every line with a break, so
    // keeping that piece would add a blank line at each save.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // Saved lines end in a plain '\n', so a file with Windows line ends loses them at its first
    // rewrite.
    for (QString& line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    return lines;
}

void TIniFile::SaveLines(const QStringList& Lines) const {
    // Written aside and renamed over the old file, so a failed write never leaves
    // half a settings file behind.
    QSaveFile file(FFileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EIniFileError("Unable to write to " + FFileName.toStdString());
    QByteArray bytes;
    for (const QString& line : Lines) {
        bytes += line.toUtf8();
        bytes += '\n';
    }
    // The old file is replaced only by commit. Throwing before that discards the new text and
    // leaves the old file as it was.
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw EIniFileError("Unable to write to " + FFileName.toStdString());
}

QString TIniFile::ReadString(const QString& Section, const QString& Ident, const QString& Default) const {
    std::lock_guard guard(FLock);
    QStringList lines;
    try {
        lines = LoadLines();
    } catch (const EIniFileError&) {
        return Default; // an unreadable file reads like a missing one
    }
    QString value;
    // A key that is present with nothing behind its equals sign returns an empty string, not
    // Default. Pending values are not looked at, here or in the other reads.
    if (FindKey(lines, FindSection(lines, Section), Ident, &value) < 0)
        return Default;
    return value;
}

int TIniFile::ReadInteger(const QString& Section, const QString& Ident, int Default) const {
    bool ok = false;
    // The empty default fails to convert, so a missing key ends in Default just like "12abc" or a
    // number too large for an int.
    const int value = ReadString(Section, Ident, QString()).toInt(&ok, 10);
    return ok ? value : Default;
}

bool TIniFile::ReadBool(const QString& Section, const QString& Ident, bool Default) const {
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

namespace {

// Section and key names are checked and the value made one line before this.
void SetValue(QStringList& lines, const QString& Section, const QString& Ident, const QString& value) {
    const TSectionRange range = FindSection(lines, Section);
    if (!range.Found()) {
        // Sets a new section off from the text above with one blank line, unless there is one
        // already or the file is empty.
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines.append(QString());
        lines.append('[' + Section.trimmed() + ']');
        lines.append(Ident.trimmed() + '=' + value);
    } else if (qsizetype at = FindKey(lines, range, Ident); at >= 0) {
        // Keep the key as the file spells it.
        QString key, old;
        ParseKey(lines[at], key, old);
        // Blanks around the old equals sign go: "Key = 1" becomes "Key=2".
        lines[at] = key + '=' + value;
    } else {
        // After the section's last non-blank line, so blank separators stay in front
        // of the next section.
        qsizetype insertAt = range.End;
        // With "[A]", "x=1", "" and "[B]", End is 3 and the new key goes in at 2, before the blank
        // line. The search stops at the header, so a section without keys gets its first one
        // directly below it.
        while (insertAt - 1 > range.First && lines[insertAt - 1].trimmed().isEmpty())
            --insertAt;
        lines.insert(insertAt, Ident.trimmed() + '=' + value);
    }
}

QString OneLineValue(const QString& Value) {
    QString value = Value;
    // The pair is replaced first, so a Windows line break turns into one blank, not two.
    value.replace("\r\n", " ").replace('\r', ' ').replace('\n', ' ');
    return value.trimmed();
}

} // namespace

QStringList TIniFile::LoadLinesWithPending() const {
    QStringList lines = LoadLines();
    // Applied in the order they were added, so the later of two values for the same key wins.
    for (const TPendingValue& pending : FPending)
        SetValue(lines, pending.Section, pending.Ident, pending.Value);
    return lines;
}

void TIniFile::SaveLinesAndPending(const QStringList& Lines) {
    SaveLines(Lines);
    // Reached only when SaveLines did not throw; clearing earlier would lose the values on a
    // failed save.
    FPending.clear();
}

void TIniFile::WriteString(const QString& Section, const QString& Ident, const QString& Value) {
    CheckSectionName(Section);
    CheckKeyName(Ident);
    std::lock_guard guard(FLock);
    QStringList lines = LoadLinesWithPending();
    // Set after the pending values, so this newer value beats an older one held back for the same
    // key.
    SetValue(lines, Section, Ident, OneLineValue(Value));
    SaveLinesAndPending(lines);
}

void TIniFile::WriteStringWithNextWrite(const QString& Section, const QString& Ident, const QString& Value) {
    // Names are checked now, while the caller can still be told; a bad one found later would spoil
    // an unrelated write.
    CheckSectionName(Section);
    CheckKeyName(Ident);
    std::lock_guard guard(FLock);
    FPending.append({Section, Ident, OneLineValue(Value)});
}

void TIniFile::WritePending() {
    std::lock_guard guard(FLock);
    if (!FPending.isEmpty())
        SaveLinesAndPending(LoadLinesWithPending());
}

bool TIniFile::HasPendingWrites() const {
    std::lock_guard guard(FLock);
    return !FPending.isEmpty();
}

void TIniFile::WriteInteger(const QString& Section, const QString& Ident, int Value) {
    WriteString(Section, Ident, QString::number(Value));
}

void TIniFile::WriteBool(const QString& Section, const QString& Ident, bool Value) {
    WriteString(Section, Ident, Value ? "1" : "0");
}

bool TIniFile::SectionExists(const QString& Section) const {
    std::lock_guard guard(FLock);
    try {
        return FindSection(LoadLines(), Section).Found();
    } catch (const EIniFileError&) {
        return false;
    }
}

bool TIniFile::ValueExists(const QString& Section, const QString& Ident) const {
    std::lock_guard guard(FLock);
    try {
        const QStringList lines = LoadLines();
        return FindKey(lines, FindSection(lines, Section), Ident) >= 0;
    } catch (const EIniFileError&) {
        return false;
    }
}

QStringList TIniFile::ReadSection(const QString& Section) const {
    std::lock_guard guard(FLock);
    QStringList keys;
    try {
        const QStringList lines = LoadLines();
        const TSectionRange range = FindSection(lines, Section);
        QString key, value;
        // Only the first section of that name is listed, and a key that occurs twice in it appears
        // twice.
        if (range.Found())
            for (qsizetype i = range.First + 1; i < range.End; ++i)
                if (ParseKey(lines[i], key, value))
                    keys.append(key);
    } catch (const EIniFileError&) {}
    return keys;
}

QStringList TIniFile::ReadSections() const {
    std::lock_guard guard(FLock);
    QStringList sections;
    try {
        QString name;
        for (const QString& line : LoadLines())
            if (ParseSection(line, name))
                sections.append(name);
    } catch (const EIniFileError&) {}
    return sections;
}

void TIniFile::EraseSection(const QString& Section) {
    std::lock_guard guard(FLock);
    // Pending values are merged before the search, so one held back for this section is erased
    // with it and cannot bring the section back at the next write.
    QStringList lines = LoadLinesWithPending();
    bool changed = false;
    // Every section of that name goes, so the erased settings cannot resurface from a
    // second copy further down.
    for (TSectionRange range = FindSection(lines, Section); range.Found(); range = FindSection(lines, Section)) {
        // Takes the header and everything up to the next one, comments and blank lines included.
        // The positions below shift, so the loop searches afresh each time.
        lines.erase(lines.begin() + range.First, lines.begin() + range.End);
        changed = true;
    }
    if (changed)
        SaveLinesAndPending(lines);
}

void TIniFile::DeleteKey(const QString& Section, const QString& Ident) {
    std::lock_guard guard(FLock);
    QStringList lines = LoadLinesWithPending();
    const qsizetype at = FindKey(lines, FindSection(lines, Section), Ident);
    // Nothing is saved when the key is absent, and pending values go on waiting.
    if (at < 0)
        return;
    lines.removeAt(at);
    SaveLinesAndPending(lines);
}
