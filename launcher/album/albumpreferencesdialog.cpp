/*
 * Edits the album preferences: the photo folder and its history, the grid's rows and columns, a
 * start file and three colours. LoadPreferences fills the controls from LoadAlbumPreferences when
 * the dialog is built and again on each non-spontaneous show. SavePreferences reads them back into
 * a TAlbumPreferences, turning colours into the album's format, and OK closes the dialog only if
 * storing succeeds. The folder combo's item list is the history, rebuilt by AddToHistory and
 * SetHistory without losing the typed text. TColourPanel is a clickable swatch that keeps the
 * colour it was given.
 */
#include "albumpreferencesdialog.h"

#include "choicedialogs.h"
#include "dialogs.h"
#include "help.h"
#include "shelldialogs.h"
#include "spinedit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QShowEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TColourPanel::TColourPanel(QWidget* parent)
    : QFrame(parent)
{
    // A fixed 25 by 25 swatch; its fill comes from the palette's Window colour, set in SetColour.
    setFixedSize(25, 25);
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    setAutoFillBackground(true);
}

void TColourPanel::SetColour(const QColor& colour)
{
    m_colour = colour;
    QPalette p = palette();
    p.setColor(QPalette::Window, colour);
    setPalette(p);
}

void TColourPanel::mousePressEvent(QMouseEvent*)
{
    // A press with any mouse button counts as a click.
    emit Clicked();
}

TAlbumPreferencesDialog::TAlbumPreferencesDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AlbumForm2"));
    setWindowTitle(QStringLiteral("Album preferences"));
    resize(461, 392);

    auto* column = new QVBoxLayout(this);
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    column->setMenuBar(MainMenu1);
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    column->addWidget(ToolBar1);
    // Each toolbar action is owned by the dialog; the menus below reuse the same slots.
    auto action = [this](const char* name, const QString& icon, const QString& text, const QString& hint) {
        auto* a = new QAction(QIcon::fromTheme(icon), text, this);
        a->setObjectName(QLatin1String(name));
        a->setToolTip(hint);
        ToolBar1->addAction(a);
        return a;
    };
    ToolOk = action("ToolOk", QStringLiteral("document-save"), QStringLiteral("OK"), QStringLiteral("Save and exit"));
    ToolHelp = action("ToolHelp", QStringLiteral("help-contents"), QStringLiteral("Help"), QStringLiteral("Help"));
    ToolClose = action("ToolClose", QStringLiteral("window-close"), QStringLiteral("Close"),
        QStringLiteral("Exit without saving"));
    connect(ToolOk, &QAction::triggered, this, &TAlbumPreferencesDialog::ToolOkClick);
    connect(ToolHelp, &QAction::triggered, this, &TAlbumPreferencesDialog::ToolHelpClick);
    connect(ToolClose, &QAction::triggered, this, &TAlbumPreferencesDialog::ToolCloseClick);

    QMenu* file = MainMenu1->addMenu(QStringLiteral("&File"));
    connect(file->addAction(QStringLiteral("&Save and exit")), &QAction::triggered, this,
        &TAlbumPreferencesDialog::ToolOkClick);
    file->addSeparator();
    connect(file->addAction(QStringLiteral("E&xit without saving")), &QAction::triggered, this,
        &TAlbumPreferencesDialog::ToolCloseClick);
    connect(MainMenu1->addAction(QStringLiteral("&Help")), &QAction::triggered, this,
        &TAlbumPreferencesDialog::ToolHelpClick);

    auto* grid = new QGridLayout;
    column->addLayout(grid);
    column->addStretch(1);
    int row = 0;
    // Places a caption in column 0 of the current row; row is captured by reference, and the
    // widget that ends a row advances it.
    auto label = [this, grid, &row](const QString& text) { grid->addWidget(new QLabel(text, this), row, 0); };

    label(QStringLiteral("Photo folder"));
    CBPhotos = new QComboBox(this);
    CBPhotos->setObjectName(QStringLiteral("CBPhotos"));
    CBPhotos->setEditable(true);
    // With NoInsert, typed folders do not join the list when Enter is pressed; the history grows
    // only through AddToHistory.
    CBPhotos->setInsertPolicy(QComboBox::NoInsert);
    CBPhotos->setMinimumWidth(280);
    grid->addWidget(CBPhotos, row, 1);
    ButBrowse = new QToolButton(this);
    ButBrowse->setObjectName(QStringLiteral("ButBrowse"));
    ButBrowse->setIcon(QIcon::fromTheme(QStringLiteral("folder-open")));
    ButBrowse->setText(QStringLiteral("..."));
    ButBrowse->setToolTip(QStringLiteral("Browse"));
    ButBrowse->setAutoRaise(true);
    connect(ButBrowse, &QToolButton::clicked, this, &TAlbumPreferencesDialog::ButBrowseClick);
    grid->addWidget(ButBrowse, row++, 2);

    auto spin = [this](const char* name) {
        auto* s = new TCSpinEdit(this);
        s->setObjectName(QLatin1String(name));
        // Rows and columns are limited to 1 through 10.
        s->SetMinValue(1);
        s->SetMaxValue(10);
        return s;
    };
    label(QStringLiteral("Thumbnail rows"));
    SpinRows = spin("SpinRows");
    grid->addWidget(SpinRows, row++, 1, Qt::AlignLeft);
    label(QStringLiteral("Thumbnail columns"));
    SpinCols = spin("SpinCols");
    grid->addWidget(SpinCols, row++, 1, Qt::AlignLeft);

    label(QStringLiteral("Start file"));
    EdStart = new QLineEdit(this);
    EdStart->setObjectName(QStringLiteral("EdStart"));
    // What is typed turns into lower case, as in the original edit.
    connect(EdStart, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString lower = text.toLower();
        // The text is rewritten only when it changed, and the cursor is put back because setText
        // moves it to the end; setText does not raise textEdited, so this cannot call itself
        // again.
        if (lower != text) {
            const int cursor = EdStart->cursorPosition();
            EdStart->setText(lower);
            EdStart->setCursorPosition(cursor);
        }
    });
    grid->addWidget(EdStart, row++, 1);
    CBSave = new QCheckBox(QStringLiteral("Save start file"), this);
    CBSave->setObjectName(QStringLiteral("CBSave"));
    CBSave->setLayoutDirection(Qt::RightToLeft); // text on the left
    // (AlignAbsolute below: left of the dialog, not mirrored by the box's own direction)
    grid->addWidget(CBSave, row++, 1, Qt::AlignLeft | Qt::AlignAbsolute);

    // Each swatch opens PickColour for itself when clicked.
    auto colour = [this, grid, &row, &label](const char* name, const QString& text) {
        label(text);
        auto* panel = new TColourPanel(this);
        panel->setObjectName(QLatin1String(name));
        grid->addWidget(panel, row++, 1, Qt::AlignLeft);
        connect(panel, &TColourPanel::Clicked, this, [this, panel] { PickColour(panel); });
        return panel;
    };
    PanBack = colour("PanBack", QStringLiteral("Background colour"));
    PanSel = colour("PanSel", QStringLiteral("Selected colour"));
    PanUnsel = colour("PanUnsel", QStringLiteral("Unselected colour"));

    FB1 = new TPTFolderBrowseDlg(this);
    FB1->setObjectName(QStringLiteral("FB1"));
    FB1->Title = QStringLiteral("Select source picture folder");

    // Called after every control exists, since it writes into all of them.
    LoadPreferences();
}

QStringList TAlbumPreferencesDialog::History() const
{
    QStringList list;
    for (int i = 0; i < CBPhotos->count(); ++i)
        list.append(CBPhotos->itemText(i));
    return list;
}

void TAlbumPreferencesDialog::SetHistory(const QStringList& history)
{
    const QString text = CBPhotos->currentText();
    // clear() would wipe the edit text, and setCurrentIndex(-1) stops the list from showing its
    // first entry, so the saved text is put back last.
    CBPhotos->clear();
    CBPhotos->addItems(history);
    CBPhotos->setCurrentIndex(-1);
    CBPhotos->setEditText(text);
}

void TAlbumPreferencesDialog::LoadPreferences()
{
    const TAlbumPreferences p = LoadAlbumPreferences();
    SpinRows->SetValue(p.Settings.Rows);
    SpinCols->SetValue(p.Settings.Cols);
    // Emptied first, so SetHistory carries over an empty text before the stored folder is set.
    CBPhotos->setEditText(QString());
    SetHistory(p.History);
    CBPhotos->setEditText(p.Settings.PhotoSource);
    EdStart->setText(p.Settings.StartFile);
    CBSave->setChecked(p.Settings.SaveStart);
    // Colours are stored in the album's own format and turned into RGB for the swatches.
    PanBack->SetColour(QColor(RgbFromAlbumColour(p.Settings.Background)));
    PanSel->SetColour(QColor(RgbFromAlbumColour(p.Settings.Selected)));
    PanUnsel->SetColour(QColor(RgbFromAlbumColour(p.Settings.Unselected)));
}

bool TAlbumPreferencesDialog::SavePreferences()
{
    // With Save start file off, the edit is emptied so an empty start file is stored; this happens
    // even if storing then fails.
    if (!CBSave->isChecked())
        EdStart->clear();
    TAlbumPreferences p;
    p.Settings.Rows = SpinRows->Value();
    p.Settings.Cols = SpinCols->Value();
    p.Settings.PhotoSource = CBPhotos->currentText();
    p.Settings.StartFile = EdStart->text();
    p.Settings.SaveStart = CBSave->isChecked();
    p.Settings.Background = AlbumColourFromRgb(PanBack->Colour().rgb());
    p.Settings.Selected = AlbumColourFromRgb(PanSel->Colour().rgb());
    p.Settings.Unselected = AlbumColourFromRgb(PanUnsel->Colour().rgb());
    p.History = History();
    QString error;
    // On failure the user sees why and the dialog stays open.
    if (!SaveAlbumPreferences(p, &error)) {
        MessageBox(QStringLiteral("The preferences could not be stored.\n") + error, QStringLiteral("Morvell!"),
            MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
}

void TAlbumPreferencesDialog::AddToHistory(const QString& folder)
{
    // The free function of the same name does the list update; the leading :: keeps this call from
    // reaching this member again.
    QStringList history = History();
    ::AddToHistory(history, folder);
    SetHistory(history);
}

void TAlbumPreferencesDialog::TakeFolder(const QString& folder)
{
    CBPhotos->setEditText(folder);
    AddToHistory(folder);
    // Unlike Browse, a folder passed in here is stored at once.
    SavePreferences();
}

void TAlbumPreferencesDialog::showEvent(QShowEvent* event)
{
    // Shows from show() or exec() reload the stored values, so edits dropped with Close do not
    // reappear; shows from the window system, such as a restore, keep what is on screen.
    if (!event->spontaneous())
        LoadPreferences();
    QDialog::showEvent(event);
}

void TAlbumPreferencesDialog::ToolOkClick()
{
    if (SavePreferences())
        accept();
}

void TAlbumPreferencesDialog::ToolCloseClick()
{
    reject();
}

void TAlbumPreferencesDialog::ToolHelpClick()
{
    ShowHelp({ QStringLiteral("morvell.chm"), QStringLiteral("albumpref.htm") });
}

void TAlbumPreferencesDialog::ButBrowseClick()
{
    FB1->SelectedFolder = CBPhotos->currentText();
    // A cancelled or empty choice leaves the combo as it was.
    if (!FB1->Execute() || FB1->SelectedFolder.isEmpty())
        return;
    CBPhotos->setEditText(FB1->SelectedFolder);
    AddToHistory(FB1->SelectedFolder);
}

void TAlbumPreferencesDialog::PickColour(TColourPanel* panel)
{
    TColorDialog dialog;
    dialog.Color = panel->Colour();
    // The swatch changes only if the colour dialog is accepted.
    if (dialog.Execute())
        panel->SetColour(dialog.Color);
}
