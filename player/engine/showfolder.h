#pragma once
// The show folder as the player reads it: the "Pictures" folder that holds
// the pictures, "rozar.opt" (show options and per-picture transitions),
// "rozar.ord" (the show order) and the companion files of each picture.
//
// The folder comes from outside (a CD, a download), so its content is data:
// an order entry that is not one plain file name is skipped, every file is
// looked up inside the folder without regard to case, and numbers are held
// to ranges that keep the show running.
#include "showoptions.h"

#include <QString>
#include <QStringList>
#include <memory>

class TCustomIniFile;

// The pictures of a show in show order.
struct TPictureList {
    QStringList Entries;
    // True for the fallback scan (sorted by name), false for "rozar.ord".
    bool Sorted = false;
};

struct TTransitionSettings {
    int Transition = 0;
    int TransitionSpeed = 20;
};

class TShowFolder {
public:
    static constexpr int MaxCaptionBytes = 254;
    // Bounds on the show's text files, well above any show the designer
    // writes (999 pictures: "rozar.opt" of some 50 KB, "rozar.ord" of at
    // most 999 names of 255 bytes) and small enough to read at start without
    // a noticeable wait. Only this much of a file is read, and a line cut at
    // the bound is dropped; an order entry longer than a file name can be
    // (255 bytes) is skipped.
    static constexpr qint64 MaxOptionsBytes = 256 * 1024;
    static constexpr qint64 MaxOrderBytes = 512 * 1024;
    static constexpr int MaxEntryBytes = 255;
    static constexpr qint64 MaxDescriptionBytes = 64 * 1024;

    // folder: the pictures folder, with or without a trailing "/".
    explicit TShowFolder(const QString& folder);

    // The folder without a trailing "/".
    QString Folder() const { return m_folder; }

    // The real path of a file of the folder, found without regard to case;
    // empty when there is none, the name is not one plain file name, or it
    // is no regular file whose real path lies inside the folder (a link to
    // somewhere else, a device, a pipe).
    QString FindFile(const QString& name) const;
    // Why FindFile finds nothing for a name, as a sentence ("There is no such
    // file.", "It is a folder, not a file.", ...); empty when it finds it.
    QString FileProblem(const QString& name) const;
    // The real path of "rozar.opt", or empty when the show has none.
    QString OptionsFile() const { return FindFile(QStringLiteral("rozar.opt")); }

    // The order file's entries as written (duplicates kept), or without it the
    // ".jpg" and ".bmp" files of the folder, lower-cased and sorted.
    TPictureList BuildPictureList() const;

    // The picture file of an entry; empty when it is missing or unusable.
    QString PicturePath(const QString& entry) const { return FindFile(entry); }
    // The companion name of an entry: the entry up to its first ".", plus ext
    // (".hd", ".ft", ".mpg", ".wav", ".mid").
    static QString CompanionName(const QString& entry, const QString& ext);
    // The folder path the companion files of an entry start with.
    QString CompanionBase(const QString& entry) const;
    // The real path of a companion file of an entry, or empty.
    QString CompanionFile(const QString& entry, const QString& ext) const;

    // The caption of an entry: at most MaxCaptionBytes bytes of its ".hd"
    // file, ended early by a zero byte; "" without the file.
    QString ReadCaption(const QString& entry) const;
    // The description lines of an entry's ".ft" file (its first
    // MaxDescriptionBytes); none without it.
    QStringList ReadDescription(const QString& entry) const;

    // The entry's section of "rozar.opt".
    TTransitionSettings ReadTransitionSettings(const QString& entry) const;
    // The look keys of "[General]"; Present is false without "rozar.opt".
    TShowLook ReadShowLook() const;
    // The playback keys of "[General]" applied to settings (see playersettings.h).
    void ReadPlaybackOptions(TPlayerSettings& settings, bool videoAvailable) const;

private:
    struct OptionsCache;
    // "rozar.opt" parsed once; parsed again only when the file changes.
    const TCustomIniFile* Options() const;

    QString m_folder;
    // Shared by copies of this folder, which all read the same file.
    mutable std::shared_ptr<OptionsCache> m_options;
};

// True when path is a regular file whose real path (links followed) lies
// inside folder's real path.
bool IsFileInsideFolder(const QString& path, const QString& folder);

// At most maxBytes of a file; when the file is longer, the line cut at the
// bound is dropped. Empty when the file cannot be read.
QByteArray ReadShowText(const QString& path, qint64 maxBytes);

// True when entry names one file of the folder itself: not empty, not "."
// or "..", no folder separator or drive, no control character.
bool IsPlainFileName(const QString& entry);

// Where a show that starts from the last picture begins: the picture before
// the saved name (the state names the picture after the one on screen). In
// a sorted list a missing name stops at the first entry not smaller, as the
// list order allows; in show order a missing name starts at the beginning.
int StartIndexFor(const TPictureList& list, const QString& lastImage);
