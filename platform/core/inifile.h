#pragma once
// INI files as the Windows profile functions read and write them: shows,
// "rozar.opt", web-page projects and the tips file.
//
// Reading: section and key names ignore case and are trimmed, as are values;
// of duplicate sections or keys the first wins; a line without "=" is a key
// with an empty value; lines starting with ";" are comments. A missing file
// reads as empty. Every line of the file is kept, so writing a value changes
// only its own line and comments, blank lines and order survive.
//
// TIniFile writes through: each write replaces the file at once (atomically).
// TMemIniFile keeps its edits in memory until UpdateFile(). Bulk writers (a
// whole show) use TMemIniFile: one file write instead of one per value.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

// The parsed lines of an INI file with an index of its sections and keys.
class IniDocument {
public:
    // Decodes with DecodeText and accepts CRLF, LF or CR line ends.
    static IniDocument FromBytes(const QByteArray& bytes);
    static IniDocument FromLines(const QStringList& lines);
    QStringList Lines() const;
    // UTF-8 with CRLF after every line.
    QByteArray ToBytes() const;

    bool FindValue(const QString& section, const QString& ident, QString* value) const;
    bool HasSection(const QString& section) const;
    // Each name once, first spelling, file order.
    QStringList SectionNames() const;
    QStringList KeyNames(const QString& section) const;
    QStringList KeyValueLines(const QString& section) const;

    // Edits return true when the document changed.
    bool SetValue(const QString& section, const QString& ident, const QString& value);
    // Removes every section of that name, so none stays behind to be read.
    bool RemoveSection(const QString& section);
    // Removes every line of that key in the section that reads are served from.
    bool RemoveKey(const QString& section, const QString& ident);

    // Why these names and value cannot be stored so that they read back the
    // same (a line break would start a new line, "=" would end the key);
    // empty when they can.
    static QString WriteProblem(const QString& section, const QString& ident, const QString& value);

private:
    struct Line {
        QString text; // as in the file, or as written
        QString name; // trimmed key name; empty when the line is no key
        QString value;
    };
    struct Section {
        QString name;
        QString header;
        QVector<Line> lines;
        QHash<QString, int> keyIndex; // folded key name -> first line of it
    };

    void AddLine(const QString& text);
    void IndexKeys(Section& section);
    void IndexSections();
    const Section* FindSection(const QString& name) const;
    static const Line* FindKey(const Section& section, const QString& ident);
    // The section's keys that reads see (first of duplicates), in file order.
    QVector<const Line*> ReadableKeys(const QString& section) const;
    static QString Fold(const QString& name);

    QStringList m_preamble; // lines before the first section
    QVector<Section> m_sections;
    QHash<QString, int> m_sectionIndex; // folded section name -> first section of it
};

// No INI file the suite reads comes near this (a show of 999 pictures is some
// 50 KB); a larger one, or one that is no regular file, reads as unreadable.
inline constexpr qint64 MaxIniFileBytes = 16 * 1024 * 1024;

// The reading and writing calls both INI file classes share.
class TCustomIniFile {
public:
    virtual ~TCustomIniFile() = default;
    TCustomIniFile(const TCustomIniFile&) = delete;
    TCustomIniFile& operator=(const TCustomIniFile&) = delete;

    QString FileName() const { return m_fileName; }

    QString ReadString(const QString& section, const QString& ident, const QString& def) const;
    // Decimal, whatever the locale; text that is no number gives def.
    int ReadInteger(const QString& section, const QString& ident, int def) const;
    // A number: 0 is false, any other true; text that is no number gives def.
    bool ReadBool(const QString& section, const QString& ident, bool def) const;
    // "." or "," as decimal mark; text that is no number gives def.
    double ReadFloat(const QString& section, const QString& ident, double def) const;

    // Writes return false, with ErrorText(), when the value could not be
    // stored; the file is then left as it was.
    bool WriteString(const QString& section, const QString& ident, const QString& value);
    bool WriteInteger(const QString& section, const QString& ident, int value);
    bool WriteBool(const QString& section, const QString& ident, bool value); // "1" or "0"
    bool WriteFloat(const QString& section, const QString& ident, double value);

    QStringList ReadSections() const;
    // Key names of the section in file order.
    QStringList ReadSection(const QString& section) const;
    // "key=value" lines of the section in file order.
    QStringList ReadSectionValues(const QString& section) const;
    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& ident) const;
    bool EraseSection(const QString& section);
    bool DeleteKey(const QString& section, const QString& ident);

    // Why the last failed write failed, or why an existing file could not be
    // read (it then reads as empty and is never written over).
    QString ErrorText() const { return m_error; }

protected:
    explicit TCustomIniFile(const QString& fileName);

    // Brings the document up to date with the file before a read or an edit.
    virtual void Refresh() const = 0;
    // Stores the edited document; false (with ErrorText) when it could not.
    virtual bool Store() = 0;

    // Reads the file into the document; a missing file gives an empty one.
    void LoadFile() const;
    bool WriteFile();
    bool Fail(const QString& message) const;
    // Clears ErrorText and refuses (with a reason) to write over a file that
    // could not be read.
    bool CanWrite();

    mutable IniDocument m_document;
    mutable QString m_error;
    // Set when the file exists but could not be read: writing it then would
    // replace content nobody has seen, so writes are refused.
    mutable QString m_readError;

private:
    bool Edited(bool changed);

    QString m_fileName;
};

// Reads see the file as it is now; each write updates the file at once.
class TIniFile : public TCustomIniFile {
public:
    explicit TIniFile(const QString& fileName);

protected:
    void Refresh() const override;
    bool Store() override;

private:
    struct FileStamp {
        bool known = false;
        bool exists = false;
        qint64 device = 0, inode = 0, size = 0, modified = 0, changed = 0;
        bool operator==(const FileStamp&) const = default;
    };
    FileStamp CurrentStamp() const;

    mutable FileStamp m_stamp;
};

// Reads the file once; edits stay in memory until UpdateFile().
class TMemIniFile : public TCustomIniFile {
public:
    explicit TMemIniFile(const QString& fileName);

    // Writes the whole document to the file, atomically.
    bool UpdateFile();
    void Clear();
    void SetStrings(const QStringList& lines);
    QStringList GetStrings() const { return m_document.Lines(); }

protected:
    void Refresh() const override { }
    bool Store() override { return true; }
};
