#pragma once
// Writes a whole file or nothing: the bytes go to a temporary file beside the
// target, which replaces the target only once everything was written.
//
// The temporary is named ".<name>.~<pid>-<8 hex digits>.tmp" (the name part
// shortened when the whole would pass 255 bytes). A program killed in the
// middle of a write leaves it behind; the next successful write of the same
// file removes every such temporary whose program is no longer running.
#include <QByteArray>
#include <QFile>
#include <QString>

// Whether a commit waits until the bytes are on the disk. A file that lives
// only as long as the session (the message bus's records in the runtime
// folder) needs the swap to be whole, not to outlive a power cut; waiting
// for the disk cost the programs milliseconds before their first window.
enum class DiskSync { Wait, Skip };

// Returns true on success; on failure the old file is untouched and
// errorText (when given) says why.
bool WriteFileAtomically(
    const QString& path, const QByteArray& bytes, QString* errorText = nullptr, DiskSync sync = DiskSync::Wait);

// The streaming form, for writers that produce a file piece by piece. A
// writer that is destroyed without Commit removes its temporary and leaves
// the target as it was. A target that is a link is written where the link
// points, as an editor would; an existing target keeps its permission bits.
class TAtomicFileWriter {
public:
    explicit TAtomicFileWriter(const QString& path);
    ~TAtomicFileWriter();
    TAtomicFileWriter(const TAtomicFileWriter&) = delete;
    TAtomicFileWriter& operator=(const TAtomicFileWriter&) = delete;

    // Creates the temporary; ownerOnly makes it (and so the file) readable
    // by its owner only.
    bool Open(bool ownerOnly = false);
    // Where the bytes go between Open and Commit.
    QIODevice& Device() { return m_file; }
    // Writes out, syncs (unless told to skip it) and puts the temporary in
    // the target's place, then removes stale temporaries of the target.
    bool Commit(DiskSync sync = DiskSync::Wait);
    // Drops the temporary; the target stays as it was.
    void Cancel();

    QString ErrorText() const { return m_error; }
    QString TemporaryPath() const { return m_temporary; }

private:
    bool Fail(const QString& message);

    QString m_target; // links resolved
    QString m_temporary;
    QFile m_file;
    int m_fd = -1;
    QString m_error;
};

// Removes the temporaries of the target that programs no longer running
// left behind; returns how many went. Temporaries of running programs (a
// write under way) stay.
int RemoveStaleTemporaries(const QString& target);
// The prefix every temporary of the target starts with (tests).
QString TemporaryPrefixFor(const QString& target);
// Whether a file name is that of a temporary of this writer, for any target.
bool IsTemporaryFileName(const QString& name);
