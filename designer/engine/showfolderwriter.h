#pragma once
// Writing the "Pictures" folder of a show folder for the player: each
// picture at full size, made from its source and the frame's edits, in the
// format of its name's picture type; "rozar.opt" (show options and one
// transition section per picture); the companion files; and "rozar.ord",
// the show order.
//
// Frame names come from show files other people send, so every name is
// checked to be one plain file name before the first file is written, and
// no show can write outside its folder. Every file goes through a temporary
// file that replaces the target only when complete. Failures throw
// std::runtime_error with a readable text; files written before stay.
#include "designersettings.h"
#include "dibgraphic.h"
#include "inifile.h"
#include "showframe.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

inline constexpr char ShowOptionsFileName[] = "rozar.opt";
inline constexpr char ShowOrderFileName[] = "rozar.ord";
// Stands in a show folder while a build writes it, and goes when the build
// has written "rozar.opt" and "rozar.ord": a folder that still holds it was
// left by a build that stopped (killed, or a failure) and is no show. It
// lists the files that build may leave there.
inline constexpr char ShowIncompleteFileName[] = "incomplete.txt";
// Lists the files a complete build wrote into its show folder. With the
// list of ShowIncompleteFileName it is how the next build tells its own
// files from those the user put there, which it never unlinks.
inline constexpr char ShowFilesListName[] = "built-files.txt";
// The buffer a companion copy goes through, so large videos never sit in
// memory whole.
inline constexpr qint64 CopyChunkBytes = 8192;

// Marks a show folder as one being built: writes ShowIncompleteFileName,
// then an empty "rozar.ord", so the player plays nothing there (rather than
// a cut show or the loose pictures) until a build has written it whole.
// The marker lists files, with every file of the folder that a build wrote
// (TShowBuildRecord), and is written before anything else changes, so a
// build killed at any step leaves each of its files recorded. Returns the
// names listed. Throws std::runtime_error when either cannot be written.
QStringList MarkShowFolderIncomplete(const QString& folder, const QStringList& files = {});

// Which files of a show folder a build wrote, read from the folder's
// records: the lists of ShowIncompleteFileName and ShowFilesListName. A
// folder of an older designer has no list; there the pictures named by
// "rozar.ord" or by a section of "rozar.opt", with their companions, count
// (without regard to case, as the player finds them). "rozar.opt",
// "rozar.ord", the two lists and the temporaries of the atomic writer are
// always the build's. Any other file is the user's.
class TShowBuildRecord {
public:
    explicit TShowBuildRecord(const QString& folder);
    bool Wrote(const QString& fileName) const;
    // The folder's files (no subfolders) that a build wrote, in name order.
    QStringList FilesWritten() const;

private:
    QString m_folder;
    bool m_listed = false;
    QSet<QString> m_names; // exact names from the lists
    QSet<QString> m_olderNames; // lower-cased names from an older show
};

// Why a frame name cannot name a file of the show folder ("/", "\", "..",
// a leading ".", a control character), or empty when it can.
QString FrameNameProblem(const QString& name);

// The file a frame's picture is written to: the lower-cased name, with
// ".jpg" appended when its extension has no picture type (slide.gif gives
// slide.gif.jpg). The order file lists this name.
QString PictureFileName(const QString& frameName);
// The section of "rozar.opt" for a frame: its name as typed, with ".jpg"
// appended where the file name has it, so the player finds the section
// under the entry of the order file (INI names ignore case).
QString PictureSectionName(const QString& frameName);
// The companion files' base: the lower-cased name up to its first ".".
QString CompanionBaseName(const QString& frameName);

// The file names the pictures of a show get in its folder, one per frame name
// in order. The player finds a picture's caption, description, category and
// sound by the name up to its first ".", so every picture needs a base of its
// own: a.jpg, a.png and A.jpg would share one caption file. The first picture
// of a base keeps its name (PictureFileName); a later one gets a number after
// its base that no picture of the show bears (a.png becomes a1.png), as the
// editor names a picture added twice.
QStringList ShowFolderFileNames(const QStringList& frameNames);

// The picture encoded in the format of a type code (0 BMP ... 6 Targa)
// with that format's default settings.
QByteArray EncodePicture(const TDibGraphic& picture, int typeCode);
// Writes the picture in the format of the file name's type; a name of no
// type gets ".jpg" appended and is written as JPEG. Returns the path written.
QString SaveByType(const TDibGraphic& picture, const QString& fileName);
// A byte copy through one CopyChunkBytes buffer; the destination is
// replaced only once the whole copy is written. Only plain files are copied
// (a device or a pipe would never end).
void CopyFileChunked(const QString& source, const QString& destination);
// Creates every missing folder along the path; true when it is a folder
// afterwards.
bool ForceFolders(const QString& path);
// The real path of a file a frame names (picture, video, document, sound):
// the path as given, else the same path found without regard to case (a show
// made on Windows); empty when there is no such file.
QString FindSourceFile(const QString& path);

// "[General]" and one line per value of the show options key ("name=text",
// none for an empty text; none without the key).
QStringList GeneralSectionLines();
// Writes "rozar.opt" afresh with GeneralSectionLines().
void WriteGeneral(const QString& optionsPath);
// Writes "Transition" and "Transition speed" into the picture's section.
void WritePictureSection(const QString& optionsPath, const QString& sectionName, int transition, int speed);
// The same into "rozar.opt" held in memory; the writer saves it once.
void WritePictureSection(TMemIniFile& options, const QString& sectionName, int transition, int speed);

// One slot of the editor's column, as the writer needs it.
struct TSlotToWrite {
    TFrameContent Content;
    // False for a frame that was named but never got its picture (a drag
    // that ended nowhere).
    bool HasPicture = false;
};

struct TShowFolderResult {
    // The order file's lines: the written picture files in show order.
    QStringList Order;
    // Frames whose picture went under a name of its own (frame name, file
    // name), because an earlier picture had the same base.
    QList<QPair<QString, QString>> Renamed;
    // Names of frames left out because they have no picture.
    QStringList Skipped;
};

// Writes the frames into one folder. Pictures are made on a bounded pool of
// threads, at most PicturesInFlight at a time, while files are written on
// the caller's thread in slot order, so the order and the progress calls are
// those of a plain loop.
//
// A show folder is written so that a build that stops part-way never leaves
// a folder that plays as another show: first ShowIncompleteFileName, listing
// every file the build will write, and an empty "rozar.ord" (the player plays
// nothing rather than the loose pictures), then the pictures and companions,
// then "rozar.opt", ShowFilesListName, "rozar.ord", and last the marker goes.
class TShowFolderWriter {
public:
    enum class Part {
        Everything, // the show folder: pictures, "rozar.opt", companions, "rozar.ord"
        PicturesOnly, // the edited pictures alone
    };

    TShowFolderWriter(const QString& folder, Part part);

    // Runs on the caller's thread after each slot, written or not.
    std::function<void(int slot)> AfterSlot;
    // Runs on the caller's thread now and then while it waits for a picture.
    std::function<void()> WhileWaiting;
    // Runs on the caller's thread after each file the show folder writer
    // writes or removes, so a caller can follow the build file by file.
    std::function<void()> AfterFile;
    // How many pictures may be decoded, edited and encoded at once.
    int PicturesInFlight;

    TShowFolderResult Write(const std::vector<TSlotToWrite>& frames);

    // True when a slot's picture is written: named, not deleted, with a picture.
    static bool Writes(const TSlotToWrite& slot);

private:
    void WriteCompanions(const TFrameContent& content, const QString& base) const;
    void WriteFile(const QString& name, const QByteArray& bytes) const;
    void CopyFile(const QString& source, const QString& name) const;
    void Stepped() const;
    QString Target(const QString& name) const;

    QString m_folder;
    Part m_part;
};
