// The picture frame's components and their places.
#include "icontheme.h"
#include "imagescrollbox.h"
#include "named.h"
#include "pictureframe.h"
#include "shelldialogs.h"
#include "showframe.h"
#include "spinedit.h"

#include <QAction>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QToolButton>

namespace {
// The field column of Panel2.
constexpr int DesignLabelWidth = 62, RowHeight = 22, Gap = 2;
// What the fields leave free at the right of their panel.
constexpr int FieldsRightMargin = 6;

// Creates a named action parented to owner, so it lives as long as owner; the tooltip repeats the
// text, and a tool bar button shows it on hover.
QAction* AddAction(QWidget* owner, const char* name, const QString& text)
{
    auto* action = Named<QAction>(name, text, owner);
    action->setToolTip(text);
    return action;
}

// The "deleted" picture: a struck-through circle.
QPixmap DeletedPicture()
{
    // Draws on a 105-pixel white square, the same size as the ImgDel label that shows it. The
    // circle's box starts at 8 and is 89 wide, so it ends at 97 and leaves 8 pixels on each side
    // for the 8-pixel red pen. The stroke runs from lower left (22, 83) to upper right (83, 22)
    // across it, and antialiasing smooths the thick curve.
    QPixmap pixmap(105, 105);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(200, 0, 0), 8));
    painter.drawEllipse(8, 8, 89, 89);
    painter.drawLine(22, 83, 83, 22);
    return pixmap;
}
} // namespace

// Builds the window at a fixed size. Panel1 is a 2-pixel box that fills it, and every child below
// gets fixed pixel geometry inside that border. Panel1 must exist before the three builders run,
// since the tool bar and Panel2 take it as parent.
void TKest::BuildComponents()
{
    setFixedSize(DesignWidth, DesignHeight);
    Panel1 = Named<QFrame>("Panel1", this);
    Panel1->setFrameStyle(QFrame::Box | QFrame::Plain);
    Panel1->setLineWidth(2);
    Panel1->setGeometry(0, 0, DesignWidth, DesignHeight);
    // The tool bar fills y 2 to 30. That is why Panel2 and Panel3 both start at y 30 and are
    // DesignHeight - 32 tall: 30 on top plus the 2-pixel border below.
    BuildToolBar();
    BuildMenus();
    BuildFields();

    Panel3 = Named<QFrame>("Panel3", Panel1);
    Panel3->setAutoFillBackground(true);
    // Panel3 starts where Panel2 ends: Panel2 begins at x 2 and is 359 wide, and 2 + 359 = 361.
    // Its width, DesignWidth - 361 - 2, stops it at Panel1's right border.
    Panel3->setGeometry(361, 30, DesignWidth - 361 - 2, DesignHeight - 32);
    IS1 = Named<TImageScrollBox>("IS1", Panel3);
    IS1->setToolTip(QStringLiteral("Picture panel"));
    IS1->SetZoomMode(zmFullPage);
    IS1->SetScrollBarsVisible(false);
    // The scroll box fills Panel3 exactly, so Panel3's geometry is the picture area.
    IS1->setGeometry(0, 0, Panel3->width(), Panel3->height());
    IS1->setAcceptDrops(true);
    // Drag events in a scroll area go to its viewport, so the viewport must accept drops as well.
    // The event filter then passes the viewport's events through TKest::eventFilter before the
    // viewport sees them.
    IS1->viewport()->setAcceptDrops(true);
    IS1->viewport()->installEventFilter(this);
    // ImgDel is a child of Panel3 that sits over the picture at (40, 32). It starts hidden and is
    // the same 105-pixel size as its pixmap, so nothing is scaled or cut.
    ImgDel = Named<QLabel>("ImgDel", Panel3);
    ImgDel->setGeometry(40, 32, 105, 105);
    ImgDel->setPixmap(DeletedPicture());
    ImgDel->hide();

    // Each media kind gets its own open dialog; each Filter pairs a description with a pattern,
    // split by a bar.
    OpenVid = Named<TPTOpenDlg>("OpenVid", this);
    OpenVid->Filter = QStringLiteral("Mpeg files (*.mpg)|*.mpg");
    OpenVid->DefaultExt = QStringLiteral("mpg");
    OpenWp = Named<TPTOpenDlg>("OpenWp", this);
    OpenWp->Filter = QStringLiteral("Wp files (*.doc)|*.doc");
    OpenWp->DefaultExt = QStringLiteral("*.doc");
    OpenSound = Named<TPTOpenDlg>("OpenSound", this);
    OpenSound->Filter = QStringLiteral("Sound files (*.wav)|*.wav");
    OpenSound->DefaultExt = QStringLiteral("wav");
}

// Builds the action bar across the top of Panel1, inside its 2-pixel border: 2 pixels in from each
// side, hence DesignWidth - 4, and 28 high. Each action is owned by the window and kept in a
// member. Separators get object names so they can be found by name like the actions.
void TKest::BuildToolBar()
{
    ToolBar1 = Named<QToolBar>("ToolBar1", Panel1);
    ToolBar1->setGeometry(2, 2, DesignWidth - 4, 28);
    // The whole bar starts disabled, so none of its buttons can be pressed until the bar itself is
    // enabled again.
    ToolBar1->setEnabled(false);
    ToolBar1->setIconSize(QSize(16, 16));
    // Creates the action, sets its theme icon and appends it, so the order of the calls below is
    // the order of the buttons from left to right.
    auto add = [this](const char* name, const QString& hint, const char* icon) {
        QAction* action = AddAction(this, name, hint);
        action->setIcon(ThemeIcon(QLatin1String(icon)));
        ToolBar1->addAction(action);
        return action;
    };
    auto separator = [this](const char* name) { ToolBar1->addSeparator()->setObjectName(QLatin1String(name)); };
    ToolRot90 = add("ToolRot90", QStringLiteral("Rotate 90"), "object-rotate-right");
    ToolRot180 = add("ToolRot180", QStringLiteral("Rotate 180"), "morvell-rotate-180");
    ToolRot270 = add("ToolRot270", QStringLiteral("Rotate 270"), "object-rotate-left");
    ToolFlipHorz = add("ToolFlipHorz", QStringLiteral("Flip horizontally"), "object-flip-horizontal");
    ToolFlipVert = add("ToolFlipVert", QStringLiteral("Flip vertically"), "object-flip-vertical");
    separator("ToolButton1");
    ToolDarken = add("ToolDarken", QStringLiteral("Darken"), "morvell-brightness-decrease");
    ToolBrighten = add("ToolBrighten", QStringLiteral("Brighten"), "morvell-brightness-increase");
    ToolDecCont = add("ToolDecCont", QStringLiteral("Decrease contrast"), "morvell-contrast-decrease");
    ToolIncCont = add("ToolIncCont", QStringLiteral("Increase Contrast"), "morvell-contrast-increase");
    separator("ToolButton2");
    ToolMagic = add("ToolMagic", QStringLiteral("Magic "), "applications-graphics");
    separator("ToolButton3");
    ToolDelete = add("ToolDelete", QStringLiteral("Delete this picture"), "edit-delete");
    ToolUndelete = add("ToolUndelete", QStringLiteral("Undelete"), "edit-undo");
    separator("ToolButton4");
    ToolDown = add("ToolDown", QStringLiteral("Move slide down"), "go-down");
    ToolUp = add("ToolUp", QStringLiteral("Move slide up"), "go-up");
}

// Builds the picture's context menu PopImage, whose actions are kept in members, and a second menu
// whose actions exist only as named children of that menu.
void TKest::BuildMenus()
{
    PopImage = Named<QMenu>("PopImage", this);
    // Unlike the tool bar's actions, each of these is owned by its menu, so it goes away with the
    // menu.
    auto item = [](QMenu* menu, const char* name, const QString& text) {
        QAction* action = AddAction(menu, name, text);
        menu->addAction(action);
        return action;
    };
    Blackandwhite2 = item(PopImage, "Blackandwhite2", QStringLiteral("Black and white"));
    Emboss2 = item(PopImage, "Emboss2", QStringLiteral("Emboss"));
    Sharpen2 = item(PopImage, "Sharpen2", QStringLiteral("Sharpen"));
    Smooth2 = item(PopImage, "Smooth2", QStringLiteral("Smooth"));
    Negative2 = item(PopImage, "Negative2", QStringLiteral("Negative"));
    sEPIA11 = item(PopImage, "sEPIA11", QStringLiteral("Sepia1"));
    Sepia21 = item(PopImage, "Sepia21", QStringLiteral("Sepia2"));
    // The separator sits between the effects and Undo, and is named like the items.
    PopImage->addSeparator()->setObjectName(QStringLiteral("N2"));
    Undo2 = item(PopImage, "Undo2", QStringLiteral("Undo"));

    // Kept for its names; nothing opens it.
    PopupMenu1 = Named<QMenu>("PopupMenu1", this);
    item(PopupMenu1, "Blackandwhite1", QStringLiteral("Black and white"));
    item(PopupMenu1, "Emboss1", QStringLiteral("Emboss"));
    item(PopupMenu1, "Convolution1", QStringLiteral("Convolution"));
    item(PopupMenu1, "Sharpen1", QStringLiteral("Sharpen"));
    item(PopupMenu1, "Smooth1", QStringLiteral("Smooth"));
    item(PopupMenu1, "Negative1", QStringLiteral("Negative"));
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N1"));
    // This is the only item whose tooltip differs from its text.
    item(PopupMenu1, "Undo1", QStringLiteral("&Undo"))->setToolTip(QStringLiteral("Undo all special effects"));
}

// Lays out Panel2 row by row with a running top. Each row has a caption at x 4 and its field at
// fieldLeft; rows are RowHeight high with Gap between them.
void TKest::BuildFields()
{
    Panel2 = Named<QFrame>("Panel2", Panel1);
    Panel2->setGeometry(2, 30, 359, DesignHeight - 32);
    // The captions' column is as wide as the widest caption in this font,
    // so none is cut off; the fields take what is left of the panel.
    int labelWidth = DesignLabelWidth;
    for (const char* caption : { "Name", "Category", "Caption", "Description", "Video", "Wp", "Sound", "Transition" })
        labelWidth = qMax(labelWidth, QFontMetrics(font()).horizontalAdvance(QLatin1String(caption)) + 2);
    // Example: if Description is the widest caption at 70 pixels, labelWidth is 72 and fieldLeft
    // 76, and the fields get 359 - 76 - 6 = 277 pixels. If every caption is under 60 pixels, these
    // stay at 62 and 66, giving 287.
    const int fieldLeft = labelWidth + 4;
    const int fieldWidth = Panel2->width() - fieldLeft - FieldsRightMargin;
    int top = 2;
    // Only line advances top. So in each row the caption and any browse button must be made before
    // the field, while top still points at that row.
    auto label = [this, &top, labelWidth](const char* name, const QString& caption) {
        auto* widget = Named<QLabel>(name, caption, Panel2);
        widget->setGeometry(4, top, labelWidth, RowHeight);
        return widget;
    };
    auto line = [this, &top, fieldLeft](const char* name, int width) {
        auto* edit = Named<QLineEdit>(name, Panel2);
        edit->setGeometry(fieldLeft, top, width, RowHeight);
        top += RowHeight + Gap;
        return edit;
    };
    // The browse button is square and sits flush with the right end of the field column.
    // browseWidth below leaves RowHeight + Gap for it: with fieldWidth 287 the edit is 263 wide,
    // and the button starts 2 pixels after it.
    auto browse = [this, &top, fieldLeft, fieldWidth](const char* name, const QString& hint) {
        auto* button = Named<QToolButton>(name, Panel2);
        button->setText(QStringLiteral("..."));
        button->setIcon(ThemeIcon(QStringLiteral("document-open")));
        button->setToolTip(hint);
        button->setGeometry(fieldLeft + fieldWidth - RowHeight, top, RowHeight, RowHeight);
        return button;
    };
    Label1 = label("Label1", QStringLiteral("Name"));
    EdName = line("EdName", fieldWidth);
    Label2 = label("Label2", QStringLiteral("Category"));
    EdCat = line("EdCat", fieldWidth);
    EdCat->setEnabled(false);
    Label3 = label("Label3", QStringLiteral("Caption"));
    EdCaption = line("EdCaption", fieldWidth);
    Label4 = label("Label4", QStringLiteral("Description"));
    // The description box is not made by line and is 64 high, so top is moved by its height plus
    // Gap by hand.
    MemDesc = Named<QPlainTextEdit>("MemDesc", Panel2);
    MemDesc->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    MemDesc->setGeometry(fieldLeft, top, fieldWidth, 64);
    top += 64 + Gap;
    const int browseWidth = fieldWidth - RowHeight - Gap;
    LabVideo = label("LabVideo", QStringLiteral("Video"));
    SpeedVidBrowse = browse("SpeedVidBrowse", QStringLiteral("Browse"));
    EdVideo = line("EdVideo", browseWidth);
    Wp = label("Wp", QStringLiteral("Wp"));
    SpeedWpBrowse = browse("SpeedWpBrowse", QStringLiteral("Browse"));
    EdWp = line("EdWp", browseWidth);
    // The whole Wp row is disabled together: caption, field and browse button.
    for (QWidget* widget :
        { static_cast<QWidget*>(Wp), static_cast<QWidget*>(EdWp), static_cast<QWidget*>(SpeedWpBrowse) })
        widget->setEnabled(false);
    Label5 = label("Label5", QStringLiteral("Sound"));
    SpeedSoundBrowse = browse("SpeedSoundBrowse", QStringLiteral("Browse"));
    EdSound = line("EdSound", browseWidth);
    Transition = label("Transition", QStringLiteral("Transition"));
    CBTrans = Named<QComboBox>("CBTrans", Panel2);
    // The list holds only the first BuiltInTransitionCount names.
    CBTrans->addItems(TransitionNames().first(BuiltInTransitionCount));
    CBTrans->setGeometry(fieldLeft, top, 150, RowHeight);
    Label6 = Named<QLabel>("Label6", QStringLiteral("Speed"), Panel2);
    // The transition row holds a 150-wide list, then, 6 pixels on, the Speed caption, which is at
    // least 40 wide or its text plus 2. The spin edit takes the rest and ends at the same right
    // edge as the fields: with a 40-wide caption speedLeft is 198, so at fieldWidth 287 the edit
    // is 89 wide.
    const int speedLabelWidth = qMax(40, QFontMetrics(font()).horizontalAdvance(Label6->text()) + 2);
    Label6->setGeometry(fieldLeft + 156, top, speedLabelWidth, RowHeight);
    EdSpeed = Named<TCSpinEdit>("EdSpeed", Panel2);
    // Speed runs from 1 to 100 and starts at DefaultSpeed.
    EdSpeed->SetMinValue(1);
    EdSpeed->SetMaxValue(100);
    EdSpeed->SetValue(DefaultSpeed);
    const int speedLeft = 156 + speedLabelWidth + Gap;
    EdSpeed->setGeometry(fieldLeft + speedLeft, top, fieldWidth - speedLeft, RowHeight);

    // Each call puts the second widget right after the first in the Tab chain. This gives EdCat,
    // EdCaption, MemDesc, EdVideo, EdWp, EdName, EdSound, CBTrans, EdSpeed.
    setTabOrder(EdCat, EdCaption);
    setTabOrder(EdCaption, MemDesc);
    setTabOrder(MemDesc, EdVideo);
    setTabOrder(EdVideo, EdWp);
    setTabOrder(EdWp, EdName);
    setTabOrder(EdName, EdSound);
    setTabOrder(EdSound, CBTrans);
    setTabOrder(CBTrans, EdSpeed);
}
