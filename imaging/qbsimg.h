#pragma once
// The picture object of the launcher's tool windows. It is bound to a
// window's picture view (and, where the window has them, its status bar and
// progress gauge); every operation changes the view's picture in place and
// redraws the view itself, so callers never redraw after it. Beside the
// picture it carries the imaging preferences from the settings store, the
// state of the last load and crop, three picture readers/writers and three
// common dialogs.
//
// The data members are public and in a fixed order: the capture window
// reads and sets them directly.
//
// Failures the platform reports (a file that cannot be opened or written, a
// picture a transform cannot handle) are thrown as std::runtime_error with
// a readable text; the application shows it in its error box. Where an
// operation has a message of its own, it shows that instead.
#include "printdialog.h"
#include "shelldialogs.h"
#include "statusbar.h"
#include "text.h"

#include <QObject>

class QIODevice;
class TDibGraphic;
class TImageScrollBox;
class TCGauge;
class TImageTransform;
class TToneForm;
class TJpegGraphic;
class TBitmapGraphic;
class TTiffGraphic;

using TSavePictureDialog = TPTSaveDlg;
using TOpenPictureDialog = TPTOpenDlg;

// Values of LoadedType: the reader that took the last loaded picture.
enum TLoadedType { ltNone = -1, ltTiff = 0, ltJpeg = 1, ltBmp = 2 };

class TQBSImg {
public:
    // Imaging preferences (ReadRegistry, Preferences).
    AnsiString ScanDirectory;
    AnsiString DatabaseDirectory;
    AnsiString HomePath; // LoadFile keeps its copy of a multi-page file here
    AnsiString DestinationPath;
    AnsiString PictureDirectory;
    AnsiString ScanX;
    AnsiString ScanY;
    int PixelType = 0;
    bool FeederLoaded = false;
    bool UseOptions = false;
    bool ShowUI = false;
    bool UseCaere = false;
    bool Duplex = false;
    bool ScanRotate = false;
    float PaperHeight = 0; // inches
    float PaperWidth = 0; // inches
    int LightenPercent = 0; // step of Brighten
    int DarkenPercent = 0; // step of Darken
    int IncreasePercent = 0;
    int DecreasePercent = 0;
    int JpegQuality = 0;
    int IndexKeys = 0;
    int KeyLength = 0;
    int Volume = 0;
    AnsiString OcrProgram;
    AnsiString OcrCommand;
    bool NativeOcr = false;
    // Lower-cased path of the picture LoadFile last loaded; "" until then.
    AnsiString CurrentFile;
    bool AllEnabled = false;
    int LoadedType = ltNone; // TLoadedType
    // The last crop, in picture pixels, and the crop control's size then.
    int CropLeft = 0;
    int CropTop = 0;
    int CropRight = 0;
    int CropBottom = 0;
    int CropViewWidth = 0;
    int CropViewHeight = 0;
    // Pages of the loaded picture: 1, or the page count of a TIFF file.
    int PageCount = 0;
    // Whether the launcher is to open ".tif", ".jpg", ".bmp" files.
    bool RegisterTif = false;
    bool RegisterJpg = false;
    bool RegisterBmp = false;
    // Owned by the application object; they outlive this object.
    TSavePictureDialog* SaveDialog = nullptr;
    TOpenPictureDialog* OpenDialog = nullptr;
    TPrintDialog* PrintDialog = nullptr;
    // The caller's controls; they must outlive this object.
    TImageScrollBox* ImageBox = nullptr;
    TCGauge* Gauge = nullptr;
    TStatusBar* StatusBar = nullptr;
    // Owned readers/writers.
    TJpegGraphic* JpegGraphic = nullptr;
    TBitmapGraphic* BitmapGraphic = nullptr;
    TTiffGraphic* TiffGraphic = nullptr;
    // The status text kept while an operation shows its verb.
    AnsiString SavedStatus;

    explicit TQBSImg(TImageScrollBox* box);
    TQBSImg(TImageScrollBox* box, TStatusBar* status);
    TQBSImg(TImageScrollBox* box, TStatusBar* status, TCGauge* gauge);
    TQBSImg(TImageScrollBox* box, TCGauge* gauge);
    ~TQBSImg();
    TQBSImg(const TQBSImg&) = delete;
    TQBSImg& operator=(const TQBSImg&) = delete;

    // Creates the readers/writers and the dialogs, and reads the preferences.
    void SetParameters();
    // Progress handler of the transforms: moves the gauge, when there is one.
    void GrProgress(QObject* sender, unsigned char percent);

    // One-click operations.
    void Rotate(int degrees); // counter-clockwise
    void FlipHorz();
    void FlipVert();
    void BrightNess(int percent); // signed; negative darkens
    void Darken(); // by DarkenPercent
    void Brighten(); // by LightenPercent
    void Contrast(bool increase); // one step
    void ToGrey();
    void Emboss();
    void Sharpen();
    void Smooth();
    void Negative();

    // The colour balance pass with one gamma per channel (0: the luminance).
    void Balance(float red, float green, float blue);
    void Sepia1();
    void Sepia2();

    // Loads page tiffPage (from 1; 0 is the first) of a JPEG, TIFF or BMP
    // file, recognised by its content. shownPage and shownPageCount only
    // feed the status text.
    void LoadFile(AnsiString file, int shownPage, int shownPageCount, int tiffPage);
    // Asks for a file, then loads it.
    void LoadFile();
    // Writes the picture in the format its name calls for (".jpg" is
    // appended to a name of no known type).
    void SaveFile(AnsiString file);
    // Asks for a name and a format (TIFF, JPEG or BMP), then writes.
    void SaveFile();
    int GetGrFileType(AnsiString file);

    // Operations that ask first, through dialogs of their own.
    void RotArb();
    void Scale();
    void Print();
    void Crop();
    void Tint();
    void Brightness();
    void Contrast();
    void SetAsWallpaper();

    // Shows the preferences dialog with the chosen tabs ("File types" and
    // "Print options" always show); true when closed with OK. The members
    // are read again from the settings store in either case.
    bool Preferences(
        bool scanTab, bool foldersTab, bool imageTab, bool helpTab, bool ignored, bool indexTab, bool ocrTab);
    // Loads the preference members from the settings store.
    void ReadRegistry();

private:
    struct TransformSteps {
        bool keepStatus = true; // put the status text back after, else leave it empty
        bool showProgress = true; // the gauge follows the transform
        bool resetGauge = false; // the gauge starts from 0 of 0..100
    };
    // Runs one transform over the view's picture, showing verb meanwhile.
    void RunTransform(TImageTransform& transform, const QString& verb, const TransformSteps& steps);
    QString StatusText() const;
    void SetStatusText(const QString& text);
    // Runs a tone dialog on a 32 bpp copy; the view takes its preview
    // unless the dialog was cancelled.
    void RunToneForm(TToneForm& form);
    void CreateGraphics();
    void DeleteGraphics();
    // Reads page tiffPage of a TIFF; false when the stream holds none.
    bool LoadTiffPage(QIODevice& stream, const QString& path, int tiffPage, TDibGraphic& picture, int& pages);
};

// The number of pages (image directories) of a TIFF file: 0 when it is no
// TIFF. Throws std::runtime_error when the file cannot be opened.
int GetTifPages(AnsiString file);

// The name SaveFile(file) writes: file, with ".jpg" appended when its
// extension is of no picture type.
QString PictureSaveName(const QString& file);
