// The upload window: its components, saved sites, the trace and the listing.
#include "ftpwindow.h"

#include "dialogs.h"
#include "ftpproject.h"
#include "ftpsites.h"
#include "help.h"
#include "mdisupport.h"
#include "named.h"
#include "paths.h"
#include "secretstore.h"
#include "text.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDropEvent>
#include <QFileInfo>
#include <QHash>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMimeData>
#include <QMimeDatabase>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTextBlock>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The trace keeps this many lines; older ones scroll away.
constexpr int TraceLineLimit = 5000;
constexpr int FolderRole = Qt::UserRole + 1;
constexpr int PathRole = Qt::UserRole + 2;

QString TwoDigits(int value)
{
    return value < 10 ? "0" + QString::number(value) : QString::number(value);
}

QIcon IconForName(const QString& name)
{
    static const QMimeDatabase types;
    const QMimeType type = types.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
    return QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName(), QIcon::fromTheme("text-x-generic")));
}

} // namespace

TFtpWindow::TFtpWindow(QWidget* parent)
    : QDialog(parent)
    , m_client(std::make_unique<FtpClient>())
{
    setObjectName("WFTPForm1");
    setWindowTitle("Morvell! Ftp client");
    resize(790, 588);
    ProgramFolderPath = ProgramFolder();
    const QTime now = QTime::currentTime();
    YearText = QString::number(QDate::currentDate().year());
    TimeText = TwoDigits(now.hour()) + ":" + TwoDigits(now.minute());

    BuildActions();
    BuildLayout();

    connect(m_client.get(), &FtpClient::Trace, this, &TFtpWindow::AddTrace);
    connect(m_client.get(), &FtpClient::BusyChanged, this, &TFtpWindow::UpdateActions);
    connect(m_client.get(), &FtpClient::ConnectedChanged, this, [this](bool connected) {
        connected ? FTP1Connected() : FTP1Disconnected();
    });
    connect(m_client.get(), &FtpClient::Progress, this, [this](qint64 sent, qint64 total) {
        if (total > 0)
            Status(QString("Sent %1 of %2 bytes").arg(sent).arg(total));
    });
    LoadSites();
    UpdateActions();
}

TFtpWindow::~TFtpWindow()
{
    // The client stops its transfer and sends QUIT as it goes.
    m_client->Abort();
}

void TFtpWindow::BuildActions()
{
    const auto action = [this](const char* name, const char* icon, const QString& caption, const QString& hint) {
        auto* made = Named<QAction>(name, QIcon::fromTheme(icon), caption, this);
        made->setToolTip(hint);
        made->setStatusTip(hint);
        return made;
    };
    ActConnect = action("ActConnect", "network-transmit-receive", "&Connect", "Connect to remote host");
    ActDisconnect = action("ActDisconnect", "network-offline", "&Disconnect", "Disconnect from remote host");
    ActNewFolder = action("ActNewFolder", "folder-new", "&New folder", "Create new folder");
    ActUpload = action("ActUpload", "document-send", "&Upload selected files", "Upload all selected");
    ActHelp = action("ActHelp", "help-contents", "Help", "FTP Help");
    ActClose = action("ActClose", "window-close", "&Close", "&Close ");
    connect(ActConnect, &QAction::triggered, this, &TFtpWindow::ActConnectExecute);
    connect(ActDisconnect, &QAction::triggered, this, &TFtpWindow::ActDisconnectExecute);
    connect(ActNewFolder, &QAction::triggered, this, &TFtpWindow::ActNewFolderExecute);
    connect(ActUpload, &QAction::triggered, this, &TFtpWindow::ActUploadExecute);
    connect(ActHelp, &QAction::triggered, this, &TFtpWindow::ActHelpExecute);
    connect(ActClose, &QAction::triggered, this, &QDialog::close);
    ActNewFolder->setEnabled(false);
    ActUpload->setEnabled(false);
}

void TFtpWindow::BuildLayout()
{
    auto* menu = Named<QMenuBar>("MainMenu1", this);
    AddMenuBarCommand(menu, ActClose);
    QMenu* host = menu->addMenu("&Host");
    host->addAction(ActConnect);
    host->addAction(ActDisconnect);
    menu->addMenu("&Folder")->addAction(ActNewFolder);
    menu->addMenu("&Upload")->addAction(ActUpload);
    AddMenuBarCommand(menu, ActHelp);

    ToolBar1 = Named<QToolBar>("ToolBar1", this);
    const std::pair<QAction*, const char*> buttons[] = {
        { ActConnect, "ToolConnect" }, { ActDisconnect, "ToolDisconnect" }, { ActNewFolder, "ToolCreateFolder" },
        { ActUpload, "ToolUpload" },   { ActHelp, "ToolHelp" },             { ActClose, "ToolButton1" },
    };
    for (const auto& [action, name] : buttons) {
        ToolBar1->addAction(action);
        ToolBar1->widgetForAction(action)->setObjectName(name);
    }
    ToolBar1->widgetForAction(ActUpload)->setToolTip("Upload all files");

    auto* panel1 = Named<QFrame>("Panel1", this);
    panel1->setFixedHeight(108);
    auto* grid = new QGridLayout(panel1);
    EdHost = Named<QComboBox>("EdHost", panel1);
    EdHost->setEditable(true);
    EdHost->setInsertPolicy(QComboBox::NoInsert);
    EdUser = Named<QLineEdit>("EdUser", panel1);
    EdPassword = Named<QLineEdit>("EdPassword", panel1);
    EdPassword->setEchoMode(QLineEdit::Password);
    EdCurrent = Named<QLineEdit>("EdCurrent", panel1);
    EdCurrent->setReadOnly(true);
    SpeedButton1 = Named<QToolButton>("SpeedButton1", panel1);
    SpeedButton1->setIcon(QIcon::fromTheme("go-up"));
    SpeedButton1->setText("..");
    SpeedButton1->setToolTip("Parent folder");
    grid->addWidget(new QLabel("Remote host name", panel1), 0, 0);
    grid->addWidget(EdHost, 0, 1);
    grid->addWidget(new QLabel("User name", panel1), 0, 2);
    grid->addWidget(EdUser, 0, 3);
    grid->addWidget(new QLabel("Password", panel1), 1, 2);
    grid->addWidget(EdPassword, 1, 3);
    grid->addWidget(new QLabel("Current folder", panel1), 1, 0);
    auto* current = new QHBoxLayout;
    current->addWidget(EdCurrent, 1);
    current->addWidget(SpeedButton1);
    grid->addLayout(current, 1, 1);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(3, 1);

    auto* panel2 = Named<QFrame>("Panel2", this);
    auto* panel2Layout = new QVBoxLayout(panel2);
    panel2Layout->setContentsMargins(0, 0, 0, 0);
    Splitter2 = Named<QSplitter>("Splitter2", Qt::Horizontal, panel2);
    auto* files = new QFrame(Splitter2);
    auto* filesLayout = new QVBoxLayout(files);
    filesLayout->setContentsMargins(0, 0, 0, 0);
    auto* header = Named<QLabel>("Panel3", "Files for upload", files);
    header->setFrameShape(QFrame::StyledPanel);
    header->setAlignment(Qt::AlignCenter);
    LBFiles = Named<QListWidget>("LBFiles", files);
    filesLayout->addWidget(header);
    filesLayout->addWidget(LBFiles);
    LV1 = Named<QTreeWidget>("LV1", Splitter2);
    LV1->setRootIsDecorated(false);
    LV1->setHeaderLabels({ "Name", "Size", "Date", "Attrib" });
    LV1->setColumnWidth(0, 180);
    LV1->setColumnWidth(1, 60);
    // Wide enough for a date as the listing shows it, at the desktop's font.
    LV1->setColumnWidth(2, std::max(120, LV1->fontMetrics().horizontalAdvance("28 Sep 2031 23:59") + 24));
    LV1->setColumnWidth(3, 93);
    LV1->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    LV1->setAcceptDrops(true);
    LV1->viewport()->setAcceptDrops(true);
    LV1->viewport()->installEventFilter(this);
    connect(LV1, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { LV1DblClick(item); });
    Splitter2->setSizes({ 320, 450 });
    StatusBar1 = Named<QStatusBar>("StatusBar1", panel2);
    StatusBar1->setSizeGripEnabled(false);
    panel2Layout->addWidget(Splitter2, 1);
    panel2Layout->addWidget(StatusBar1);

    MemTrace = Named<QPlainTextEdit>("MemTrace", this);
    MemTrace->setReadOnly(true);
    MemTrace->setMaximumBlockCount(TraceLineLimit);
    MemTrace->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont courier("Courier New");
    courier.setStyleHint(QFont::Monospace);
    courier.setPixelSize(12);
    MemTrace->setFont(courier);
    QPalette colours = MemTrace->palette();
    colours.setColor(QPalette::Text, QColor(0, 0, 128));
    colours.setColor(QPalette::Base, palette().color(QPalette::Window));
    MemTrace->setPalette(colours);

    Splitter1 = Named<QSplitter>("Splitter1", Qt::Vertical, this);
    Splitter1->addWidget(panel2);
    Splitter1->addWidget(MemTrace);
    Splitter1->setSizes({ 344, 100 });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menu);
    layout->addWidget(ToolBar1);
    layout->addWidget(panel1);
    layout->addWidget(Splitter1, 1);

    connect(SpeedButton1, &QToolButton::clicked, this, &TFtpWindow::SpeedButton1Click);
    connect(EdHost, &QComboBox::currentTextChanged, this, &TFtpWindow::EdHostChange);
}

void TFtpWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Once per window: a second activation must not queue the files again.
    if (!m_projectLoaded) {
        m_projectLoaded = true;
        LoadProject();
    }
}

void TFtpWindow::closeEvent(QCloseEvent* event)
{
    m_disconnectAsked = true;
    m_client->Abort();
    if (m_client->IsConnected())
        m_client->Disconnect();
    QDialog::closeEvent(event);
}

QStringList TFtpWindow::TraceLines() const
{
    QStringList lines;
    for (QTextBlock block = MemTrace->document()->begin(); block.isValid(); block = block.next())
        if (!block.text().isEmpty() || block.next().isValid())
            lines << block.text();
    return lines;
}

void TFtpWindow::AddTrace(const QString& line)
{
    MemTrace->appendPlainText(line);
    // The newest line stays in sight, as in a log window.
    MemTrace->verticalScrollBar()->setValue(MemTrace->verticalScrollBar()->maximum());
}

void TFtpWindow::Status(const QString& text)
{
    StatusBar1->showMessage(text);
}

void TFtpWindow::UpdateActions()
{
    const bool busy = m_client->IsBusy();
    const bool connected = m_client->IsConnected();
    ActConnect->setEnabled(!busy);
    ActNewFolder->setEnabled(connected && !busy);
    ActUpload->setEnabled(connected && !busy);
    SpeedButton1->setEnabled(connected && !busy);
    EdHost->setEnabled(!busy);
    EdUser->setEnabled(!busy);
    EdPassword->setEnabled(!busy);
}

void TFtpWindow::FTP1Connected()
{
    m_disconnectAsked = false;
    UpdateActions();
}

void TFtpWindow::FTP1Disconnected()
{
    UpdateActions();
    EdCurrent->clear();
    LV1->clear();
    Remote = {};
    if (!m_disconnectAsked) {
        const QString text = "The connection to the server was lost; connect again to go on.";
        AddTrace(text);
        Status(text);
    }
    m_disconnectAsked = false;
}

void TFtpWindow::LoadProject()
{
    FirstUploadList.clear();
    SecondUploadList.clear();
    if (ProjectFile.isEmpty())
        return;
    const FtpProject project = ReadFtpProject(ProjectFile);
    for (const QString& line : project.refused)
        AddTrace(line);
    if (!project.error.isEmpty()) {
        AddTrace(project.error);
        Status(project.error);
    } else if (!project.refused.isEmpty()) {
        Status(QString("%1 file(s) of the project are refused and will not be sent; the trace names them")
                   .arg(project.refusedPaths.size()));
    }
    FirstUploadList = project.first;
    SecondUploadList = project.second;
    FillUploadList();
    if (!project.error.isEmpty() || !project.refusedPaths.isEmpty()) {
        // Told once the window stands, so the box is over it.
        const QString name = QFileInfo(ProjectFile).completeBaseName();
        QTimer::singleShot(0, this, [this, name, error = project.error, paths = project.refusedPaths] {
            TellRefused(name, error, paths);
        });
    }
}

void TFtpWindow::TellRefused(const QString& projectName, const QString& error, const QStringList& refusedPaths)
{
    QString text = error.isEmpty() ? QString("The project %1 names files that are not part of the web album the "
                                             "thumbnail window made; they are not sent:\n")
                                         .arg(projectName)
                                   : error + "\n\nNothing of it is sent. These files are refused:\n";
    constexpr int Named = 10;
    for (qsizetype i = 0; i < refusedPaths.size() && i < Named; ++i)
        text += "\n" + refusedPaths[i];
    if (refusedPaths.size() > Named)
        text += QString("\n... and %1 more (the trace names them all).").arg(refusedPaths.size() - Named);
    MessageBox(text, "QBSFTP", MB_OK | MB_ICONERROR);
}

void TFtpWindow::FillUploadList()
{
    LBFiles->clear();
    for (const QString& path : FirstUploadList + SecondUploadList) {
        auto* item = new QListWidgetItem(ExtractFileName(path), LBFiles);
        item->setData(PathRole, path);
        item->setToolTip(path);
    }
    if (LBFiles->count() > 0)
        LBFiles->setCurrentRow(0);
}

void TFtpWindow::LoadSites()
{
    const QSignalBlocker quiet(EdHost);
    EdHost->clear();
    EdHost->addItems(ListFtpSites());
    if (EdHost->count() > 0)
        EdHost->setCurrentIndex(0);
    // The chosen site's user and password come with it.
    EdHostChange();
}

void TFtpWindow::EdHostChange()
{
    const QString host = EdHost->currentText();
    EdUser->clear();
    EdPassword->clear();
    ++m_lookupGeneration;
    if (!FtpSiteExists(host))
        return;
    const QString user = ReadFtpSiteUser(host);
    EdUser->setText(user);
    // The store may have to ask the desktop first (an unlock prompt): the
    // window goes on meanwhile, and a password typed in the meantime stays.
    const int generation = m_lookupGeneration;
    SecretStore::LookupLater(FtpSiteSecret(host, user), this, [this, generation](const SecretLookup& secret) {
        if (generation != m_lookupGeneration)
            return;
        if (secret.status == SecretStatus::Ok && EdPassword->text().isEmpty())
            EdPassword->setText(secret.password);
        else if (secret.status != SecretStatus::Ok && secret.status != SecretStatus::NotFound) {
            AddTrace("Secret store: " + secret.error);
            Status(SecretProblemSentence(secret.status, false));
        }
        emit PasswordLookedUp();
    });
}

void TFtpWindow::SaveSite(const QString& host, const QString& user, const QString& password)
{
    QString error;
    if (!SaveFtpSiteUser(host, user, &error)) {
        AddTrace("The site " + host + " was not saved: " + error);
        return;
    }
    if (EdHost->findText(host) < 0) {
        const QSignalBlocker quiet(EdHost);
        EdHost->addItem(host);
        EdHost->setCurrentText(host);
    }
    ++m_lookupGeneration; // a lookup still running must not fill in an older password
    SecretStore::StoreLater(FtpSiteSecret(host, user), FtpSiteSecretLabel(host, user), password, this,
                            [this](SecretStatus status, const QString& error) {
                                if (status != SecretStatus::Ok) {
                                    AddTrace("Secret store: " + error);
                                    const QString text = SecretProblemSentence(status, true);
                                    AddTrace(text);
                                    Status(text);
                                }
                                emit PasswordStored(status == SecretStatus::Ok);
                            });
}

void TFtpWindow::RefreshListing(TRemoteListing listing)
{
    LV1->clear();
    Remote = std::move(listing);
    if (Remote.unreadable > 0)
        AddTrace(QString("%1 line(s) of the listing could not be read and are not shown").arg(Remote.unreadable));
    if (Remote.notListed > 0)
        AddTrace(QString("The folder holds %1 entries; only the first %2 are listed")
                     .arg(Remote.notListed + qint64(Remote.folders.size() + Remote.files.size()))
                     .arg(Remote.folders.size() + Remote.files.size()));
    ShowListing();
}

void TFtpWindow::ShowListing()
{
    const QIcon folderIcon = QIcon::fromTheme("folder");
    QHash<QString, QIcon> icons; // by extension: one look-up each
    const auto iconFor = [&icons](const QString& name) {
        const QString ext = ExtractFileExt(name).toLower();
        auto found = icons.find(ext);
        if (found == icons.end())
            found = icons.insert(ext, IconForName(name));
        return *found;
    };
    // Built apart from the view and handed over at once.
    QList<QTreeWidgetItem*> items;
    items.reserve(qsizetype(Remote.folders.size() + Remote.files.size()));
    for (const TRemoteEntry& entry : Remote.folders) {
        auto* item = new QTreeWidgetItem(QStringList { entry.name, QString(), entry.date, entry.attributes });
        item->setIcon(0, folderIcon);
        item->setData(0, FolderRole, true);
        items << item;
    }
    for (const TRemoteEntry& entry : Remote.files) {
        auto* item = new QTreeWidgetItem(QStringList { entry.name, QString::number(entry.size), entry.date, entry.attributes });
        item->setIcon(0, iconFor(entry.name));
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        item->setData(0, FolderRole, false);
        items << item;
    }
    LV1->addTopLevelItems(items);
    if (LV1->topLevelItemCount() > 0)
        LV1->setColumnWidth(2, std::max(LV1->columnWidth(2), static_cast<QAbstractItemView*>(LV1)->sizeHintForColumn(2)));
}

void TFtpWindow::ActHelpExecute()
{
    ShowHelp({ ProgramFolderPath + QStringLiteral("morvell.chm"), QStringLiteral("upload_thumb.htm") });
}

bool TFtpWindow::LV1DragOver(const QMimeData* data) const
{
    if (!data || !data->hasUrls() || !m_client->IsConnected() || m_client->IsBusy())
        return false;
    for (const QUrl& url : data->urls())
        if (!url.isLocalFile())
            return false;
    return true;
}

bool TFtpWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == LV1->viewport()) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDropEvent*>(event);
            if (LV1DragOver(drag->mimeData()))
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            if (LV1DragOver(drop->mimeData())) {
                drop->acceptProposedAction();
                ActUploadExecute();
            }
            return true;
        }
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}
