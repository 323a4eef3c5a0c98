// The album's selection as the grid shows it, the mouse on a cell, the cell
// menu and the selection commands.
#include "albumwindow.h"

#include "annotations.h"
#include "dialogs.h"
#include "imagescrollbox.h"
#include "picturetrash.h"
#include "statusbar.h"
#include "thumbnailloader.h"

#include <QFile>
#include <QLabel>
#include <QMenu>

bool TAlbumWindow::CellIsSelected(int cell) const
{
    if (cell < 0 || cell >= CellsBuilt || CellPanels[cell]->Caption.isEmpty())
        return false;
    return Selection.Contains(PicturePath(CellPanels[cell]->Caption));
}

bool TAlbumWindow::InSelection(const QString& name) const
{
    return Selection.Contains(PicturePath(name));
}

void TAlbumWindow::ColourSelected(int cell)
{
    ApplyCellColour(cell, SelColour);
}

void TAlbumWindow::ColourUnselected(int cell)
{
    ApplyCellColour(cell, UnselColour);
}

void TAlbumWindow::ShowSelectionStatus()
{
    SelectedCount = Selection.Count();
    SB1->SetSimpleText(Selection.StatusText());
}

void TAlbumWindow::CellMouseDown(TCellPanel* panel, Qt::MouseButton button, QPoint position)
{
    MenuCellPanel = panel;
    MenuCell = panel->Tag;
    MenuCellTop = panel->y();
    MenuCellLeft = panel->x();
    if (panel->Caption.isEmpty())
        return; // no picture in this cell yet
    if (button == Qt::LeftButton) {
        CurrentPicName = panel->Caption;
        Viewannotation1->setEnabled(QFile::exists(PicturePath(CurrentPicName) + QStringLiteral(".txt")));
        PanMenu->popup(panel->mapToGlobal(position));
    } else {
        if (Selection.Toggle(PicturePath(panel->Caption)))
            ColourSelected(MenuCell);
        else
            ColourUnselected(MenuCell);
    }
    ShowSelectionStatus();
}

void TAlbumWindow::CellDoubleClick(int cell)
{
    if (cell < 0 || cell >= CellsBuilt || CellPanels[cell]->Caption.isEmpty())
        return;
    CurrentCell = cell;
    ShowFullView(PicturePath(CellPanels[cell]->Caption));
}

void TAlbumWindow::Select1Click()
{
    if (MenuCell < 0 || MenuCell >= CellsBuilt)
        return;
    ColourSelected(MenuCell);
    Selection.Append(PicturePath(CellPanels[MenuCell]->Caption));
    ShowSelectionStatus();
}

void TAlbumWindow::Deselect1Click()
{
    if (MenuCell < 0 || MenuCell >= CellsBuilt)
        return;
    ColourUnselected(MenuCell);
    Selection.RemoveAll(PicturePath(CellPanels[MenuCell]->Caption));
    ShowSelectionStatus();
}

void TAlbumWindow::Removepicture1Click()
{
    if (CurrentPicName.isEmpty())
        return;
    const QString path = PicturePath(CurrentPicName);
    if (MessageBox(QStringLiteral("Are you sure you wish to delete this picture ?"), QStringLiteral("Morvell!"),
            MB_YESNO | MB_ICONQUESTION)
        != IDYES)
        return;
    // Into the desktop's trash, as file managers do, so that a wrong click
    // can be undone; a picture that cannot go there stays where it is.
    QString error;
    if (!MovePictureToTrash(path, &error)) {
        MessageBox(QStringLiteral("Unable to delete this picture\n\n") + error, QStringLiteral("Morvell!"), MB_OK);
        return;
    }
    // The annotation went with the picture: its panel goes too, so that
    // nothing writes the annotation back beside a picture that is not there.
    if (!PanAnnotate->isHidden() && AnnotationPath == AnnotationPathFor(path))
        ToolCloseAnnotationClick();
    // A picture that is gone can no longer be handed to anything.
    Selection.RemoveAll(path);
    RemoveFromGrid(CurrentPicName);
    ShowSelectionStatus();
}

void TAlbumWindow::RemoveFromGrid(const QString& name)
{
    const int index = int(Pictures.indexOf(name));
    if (index < 0)
        return;
    int pageFirst = std::max(0, m_cellPictures.value(0, 0));
    Pictures.removeAt(index);
    PictureDates.removeAt(index);
    if (Pictures.isEmpty()) {
        m_loader->Cancel();
        for (int i = 0; i < CellsBuilt; ++i) {
            CellPanels[i]->Caption.clear();
            NameLabels[i]->clear();
            DateLabels[i]->clear();
            Thumbs[i]->Clear();
            Thumbs[i]->Redraw(true);
            ColourUnselected(i);
            m_cellPictures[i] = -1;
        }
        PageStart = 0;
        return;
    }
    if (index < pageFirst)
        --pageFirst;
    PageStart = pageFirst < int(Pictures.size()) ? pageFirst : 0;
    LoadPage();
}

void TAlbumWindow::ActSelectAllExecute()
{
    if (!GridShown) {
        ShowMessage(QStringLiteral("Show some pictures first !"));
        return;
    }
    Selection.SelectAll(PhotoSource, Pictures);
    for (int i = 0; i < CellsBuilt; ++i)
        ColourSelected(i);
    ShowSelectionStatus();
}

void TAlbumWindow::ActInvertSelectionExecute()
{
    if (Pictures.isEmpty())
        return;
    QList<bool> wasSelected;
    for (int i = 0; i < CellsBuilt; ++i)
        wasSelected.append(CellIsSelected(i));
    Selection.Invert(PhotoSource, Pictures);
    for (int i = 0; i < CellsBuilt; ++i) {
        if (wasSelected[i])
            ColourUnselected(i);
        else
            ColourSelected(i);
    }
    ShowSelectionStatus();
}

void TAlbumWindow::ActClearSelectionsExecute()
{
    for (int i = 0; i < CellsBuilt; ++i)
        ColourUnselected(i);
    Selection.Clear();
    ShowSelectionStatus();
}
