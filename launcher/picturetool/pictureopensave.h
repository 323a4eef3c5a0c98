#pragma once
// The Open and Save of a picture tool window, written once. The open
// dialog's FileName is the window's current picture: Open loads the file
// chosen through the window's LoadPicture, Save writes the picture object's
// picture under a name chosen beside it, and Undo reads it again.
#include <QString>

class QAction;
class QWidget;
class TDibGraphic;
class TImageScrollBox;
class TPTOpenDlg;
class TPTSaveDlg;
class TQBSImg;
class TStatusBar;
class TToolForm;
class ToolHost;

// The windows' open dialog (JPEG and BMP files) and a save dialog of the
// given filter, giving a name typed without an extension that of the type
// chosen (".jpg" where it names none).
TPTOpenDlg* MakePictureOpenDialog(QWidget* owner);
TPTSaveDlg* MakePictureSaveDialog(QWidget* owner, const QString& filter);
// Every format the picture object writes, JPEG first.
QString PictureSaveFilter();
// The name a picture chosen in the save dialog is written under: a name
// that names no picture type takes the extension of the type chosen
// (".tif"), so the picture is written in that type; the picture object's
// ".jpg" where the type chosen is none.
QString PictureNameForType(const QString& chosen, const QString& typeExtension);

// Reads a picture aside; one that cannot be read is told in a box, and
// false leaves everything as it was.
bool ReadPictureOrTell(const QString& file, TDibGraphic& picture);

class TPictureOpenSave {
public:
    TPTOpenDlg* OpenDialog1 = nullptr; // its FileName is the current picture
    TPTSaveDlg* SaveDialog1 = nullptr;
    QAction* ActOpen = nullptr;
    QAction* ActSave = nullptr;

protected:
    // The dialogs, and Open and Save as commands of window (disabled until
    // a picture is loaded), which run on picture: the window's picture
    // object, made later.
    void CreateOpenSave(TToolForm* window, TQBSImg* const& picture);
    // The launcher's file argument, when there is one, is loaded into
    // window and its folder returned; else folder. The open dialog starts
    // in the folder returned.
    QString OpenLauncherArgument(ToolHost* host, TToolForm* window, const QString& folder);
    // Makes picture, read from file, the current one: the view shows it and
    // the status bar gives its name and size.
    void ShowPicture(const QString& file, const TDibGraphic& picture, TImageScrollBox* view, TStatusBar* status);
    // Undo: reads the current picture again into view; a failure is told.
    bool RevertPicture(TImageScrollBox* view);
};
