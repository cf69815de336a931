#pragma once
// A settings file in the classic ini form: [Section] lines and Key=Value lines.
//
// Section and key names match without regard to letter case and keep the blanks
// inside them ("Creative GTP Model"); blanks around a name or a value are not part
// of it. A value is everything after the first equals sign, so Base64 padding and
// other '=' characters survive. Every read looks at the file as it is on disk and
// every write goes to disk at once (there is no flush), so two objects on the same
// file, or a file edited by hand between two reads, never disagree. A missing file
// reads as empty; the first write creates it. Lines the class does not understand
// (comments, stray text) are kept as they are when the file is rewritten.
#include <QList>
#include <QString>
#include <QStringList>
#include <mutex>
#include <stdexcept>

class EIniFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TIniFile {
public:
    explicit TIniFile(const QString& FileName);

    const QString& FileName() const { return FFileName; }

    QString ReadString(const QString& Section, const QString& Ident, const QString& Default) const;
    // Decimal text; a missing or malformed value yields Default.
    int ReadInteger(const QString& Section, const QString& Ident, int Default) const;
    // Read as an integer: any integer but 0 is true; a missing or non-integer value
    // yields Default.
    bool ReadBool(const QString& Section, const QString& Ident, bool Default) const;

    // Line breaks inside a value would start a new line of the file (and could
    // forge another setting), so they are written as blanks. Raises EIniFileError
    // when the file cannot be written or a name cannot be stored.
    void WriteString(const QString& Section, const QString& Ident, const QString& Value);
    void WriteInteger(const QString& Section, const QString& Ident, int Value);
    // Written as "1" or "0".
    void WriteBool(const QString& Section, const QString& Ident, bool Value);

    bool SectionExists(const QString& Section) const;
    bool ValueExists(const QString& Section, const QString& Ident) const;
    // Key names of a section in file order, spelt as in the file.
    QStringList ReadSection(const QString& Section) const;
    // Section names in file order, spelt as in the file.
    QStringList ReadSections() const;

    void EraseSection(const QString& Section);
    void DeleteKey(const QString& Section, const QString& Ident);

    // Holds a value back until the file is next written, by whatever write comes
    // first, and then writes it in the same go; WritePending writes it at once.
    // For a change the program wants on disk that should not by itself rewrite
    // the player's file (a key found in the clear, sealed at the next save). A
    // write that fails keeps it pending.
    void WriteStringWithNextWrite(const QString& Section, const QString& Ident, const QString& Value);
    void WritePending();
    bool HasPendingWrites() const;

private:
    struct TPendingValue {
        QString Section;
        QString Ident;
        QString Value;
    };
    QStringList LoadLines() const;
    void SaveLines(const QStringList& Lines) const;
    // The file's lines with the pending values written into them.
    QStringList LoadLinesWithPending() const;
    // Saves and, once on disk, forgets the pending values.
    void SaveLinesAndPending(const QStringList& Lines);

    QString FFileName;
    QList<TPendingValue> FPending;
    mutable std::mutex FLock;
};
