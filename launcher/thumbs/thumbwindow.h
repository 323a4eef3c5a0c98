#pragma once
// The thumbnail window: a list of pictures shown one at a time, a reduced
// copy (the thumbnail) at a chosen percentage, and thumbnails written one at
// a time or all at once into a destination folder in one of seven formats.
// From here the user also builds a web album of the pictures, previews a
// web-album project and uploads it.
#include "toolhost.h"
#include "thumbnames.h"
#include "webpages.h"

#include <QFont>
#include <QPointer>
#include <QStringList>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QTimer;
class QToolButton;
class QWidget;
class TCGauge;
class TCSpinEdit;
class TImageScrollBox;
class TPTFolderBrowseDlg;
class TPTOpenDlg;
class TStatusBar;
class TThumbBatch;
struct TThumbJob;
struct TThumbProject;

class TThumbWindow : public TToolForm {
    Q_OBJECT
public:
    explicit TThumbWindow(ToolHost* host, QWidget* parent = nullptr);
    ~TThumbWindow() override;

    void HelpCommand() override;
    bool OpenPicture(const QString& file) override;
    bool OpenAlbumPictures(const QStringList& files) override;
    void StopWork() override;

    // Shows the current picture, makes its thumbnail and proposes its name.
    void ShowCurrent();
    void MakeThumbnail();
    // Writes the thumbnail on show to pathWithoutExt + the save type's
    // extension; false (and the status "Not saved") when it was not written.
    bool SaveThumbnail(const QString& pathWithoutExt, QString* errorText = nullptr);
    void RotatePicture(int angle);
    // The project chosen in the picker, or empty text.
    QString PickProject();

    // Every activation: the launcher's help item becomes this window's.
    void FormActivate();
    void ToolActivated() override { FormActivate(); }
    void ReadSettings();
    void WriteSettings();

    // True while Save all or a web album is being made.
    bool Busy() const;

    // Components (objectName as the member).
    QAction* ActOpen;
    QAction* ActSave;
    QAction* ActSaveAll;
    QAction* ActPrevious;
    QAction* ActNext;
    QAction* ActFirst;
    QAction* ActLast;
    QAction* ActRot90;
    QAction* ActRot180;
    QAction* ActRot270;
    QAction* ActHelp;
    QAction* ActClose;
    QAction* ActHTML;
    QAction* ActPreview;
    QAction* ActUpload;

    TImageScrollBox* IS1;
    TImageScrollBox* IS2;
    QWidget* Panel4;
    QLineEdit* EdSource;
    QToolButton* SpeedSourceBrowse;
    QLineEdit* EdDest;
    QToolButton* SpeedDestBrowse;
    QComboBox* CBSave;
    QLineEdit* EdPrefix;
    QLineEdit* EdSaveName;
    TCSpinEdit* TPC;
    QCheckBox* CBInclude;
    TStatusBar* SB1;
    TCGauge* CG1;
    TPTFolderBrowseDlg* FB1;
    // The percentage box's changes are acted on once typing pauses.
    QTimer* TPCTimer;

    // The picture list and the place in it.
    QStringList Pictures;
    int Current = 0;
    int Count = 0;
    // Width in pixels of the last thumbnail made; 0 before the first.
    int ThumbnailWidth = 0;
    QString LastThumbnailPath;
    // The web album of the last build.
    QString LastHtmlName;
    QString IndexPageName;
    TPageStyle PageStyle;

    static QString SettingsKey();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private slots:

private:
    void BuildActions();
    void BuildLayout();
    void BuildMenus();
    void UpdateNavigation();
    void SetCommandsEnabled(bool enabled);
    void Move(int index);
    void Open();
    void Save();
    void SaveAll();
    void PercentChanged();
    void ActOnPercent();
    void FlushPercent();
    void BrowseSource();
    void BrowseDestination();
    void CreateHtml();
    void Preview();
    void Upload();
    // Reads the picked project, or tells the user why not.
    bool ReadPickedProject(const QString& name, TThumbProject& project);
    // The destination folder, or empty text after telling the user why not.
    QString CheckedDestination();
    QString SaveNameFor(const QString& picture) const;
    int ChosenSaveType();
    void RunBatch(std::vector<TThumbJob> jobs, bool web);
    void BatchPictureDone(int generation, int index);
    void BatchFinished(int generation);
    void FinishWebAlbum();
    void Refuse(const QString& text);

    ToolHost* m_host;
    QPointer<TPTOpenDlg> m_openDialog;
    bool m_destinationChosen = false;
    bool m_loading = true;
    bool m_settingsRead = false;
    // While set, a picture that cannot be shown is not told in a box of its own.
    bool m_quietLoad = false;
    std::unique_ptr<TThumbBatch> m_batch;
    int m_batchGeneration = 0;
    bool m_batchActive = false;
    bool m_batchIsWeb = false;
    QStringList m_batchPictures;
    QVector<TAlbumNames> m_batchNames;
    // Why the last web album's thumbnails are not of the save type; told in a
    // box once per window.
    QString m_webTypeNote;
    bool m_webTypeTold = false;
    int m_batchDone = 0;
};
