#pragma once
// "Morvell! Ftp client": uploads a web-page project to an FTP server. The
// index page and the thumbnails go into the current remote folder, the
// picture copies and pages into its "pictures" folder. A modal dialog; the
// FTP work runs on the client's worker thread, and while a command runs the
// window's commands wait.
#include "ftpclient.h"
#include "listingparser.h"

#include <QDialog>
#include <QStringList>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMimeData;
class QListWidget;
class QPlainTextEdit;
class QSplitter;
class QStatusBar;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

class TFtpWindow : public QDialog {
    Q_OBJECT
public:
    explicit TFtpWindow(QWidget* parent = nullptr);
    ~TFtpWindow() override;

    // The project to upload; read once, when the window is first shown.
    void SetProjectFile(const QString& path) { ProjectFile = path; }

    // Components.
    QToolBar* ToolBar1 = nullptr;
    QComboBox* EdHost = nullptr;
    QLineEdit* EdUser = nullptr;
    QLineEdit* EdPassword = nullptr;
    QLineEdit* EdCurrent = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QListWidget* LBFiles = nullptr;
    QSplitter* Splitter1 = nullptr;
    QSplitter* Splitter2 = nullptr;
    QTreeWidget* LV1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QPlainTextEdit* MemTrace = nullptr;
    QAction* ActConnect = nullptr;
    QAction* ActDisconnect = nullptr;
    QAction* ActNewFolder = nullptr;
    QAction* ActUpload = nullptr;
    QAction* ActHelp = nullptr;
    QAction* ActClose = nullptr;

    // Own fields.
    QStringList FirstUploadList;  // index page and thumbnails
    QStringList SecondUploadList; // picture copies and picture pages
    QString YearText;             // when the window was made
    QString TimeText;             // "hh:mm", when the window was made
    QString ProgramFolderPath;
    TRemoteListing Remote; // the last listing, read off the window's thread and bounded
    QString ProjectFile;

    FtpClient& Client() { return *m_client; }
    // Lines of the trace, oldest first (bounded).
    QStringList TraceLines() const;

    void LoadProject();
    void LoadSites();
    void EdHostChange();
    // Each step ends by calling `then` with whether it succeeded and, if
    // not, why.
    using Then = std::function<void(bool ok, const QString& error)>;
    // Without `list` the new folder is not listed (inside an upload).
    void ChangeFolder(const QString& path, Then then = {}, bool list = true);
    void ListFolder(Then then = {});
    // A failed folder command: traced, and told to `then`; true when it failed.
    bool CommandFailed(const FtpResult& result, const Then& then);
    void RefreshListing(TRemoteListing listing);
    void ShowListing();
    void SaveSite(const QString& host, const QString& user, const QString& password);

    void ActConnectExecute();
    void ActDisconnectExecute();
    void ActNewFolderExecute();
    void ActUploadExecute();
    void ActHelpExecute();
    void LV1DblClick(QTreeWidgetItem* item);
    void SpeedButton1Click();

signals:
    // The secret store answered: a saved password was looked up, or the
    // password of a site was stored (or not).
    void PasswordLookedUp();
    void PasswordStored(bool remembered);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildLayout();
    void BuildActions();
    void AddTrace(const QString& line);
    void Status(const QString& text);
    void UpdateActions();
    void FTP1Connected();
    void FTP1Disconnected();
    bool LV1DragOver(const QMimeData* data) const;

    // The upload: first list into the folder it starts in, then the second
    // into its "pictures" folder, then back to where it started.
    struct UploadRun {
        QString startFolder;
        int total = 0;
        int uploaded = 0;
        int failed = 0;
        bool stopped = false;
        QString reason; // why it stopped early, for the user
        QString notSent; // why the pictures were not sent (their folder could not be entered)
    };
    void FillUploadList();
    void TellRefused(const QString& projectName, const QString& error, const QStringList& refusedPaths);
    void UploadBatch(QStringList paths, std::function<void()> then);
    void EnterPictures(std::function<void()> then);
    void FinishUpload();

    std::unique_ptr<FtpClient> m_client;
    std::unique_ptr<UploadRun> m_run;
    bool m_projectLoaded = false;
    // Set when the user disconnects; a disconnection without it is a loss.
    bool m_disconnectAsked = false;
    int m_lookupGeneration = 0;
};
