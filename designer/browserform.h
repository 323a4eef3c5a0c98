#pragma once
// The picture browser "Available files": the pictures of the picture folder
// in a list sortable by name, date and size, with a thumbnail of the one
// selected. Pictures go to the show by double-click, by dragging the
// thumbnail onto a picture frame, or all at once from the popup menu.
#include "sourcepictures.h"

#include <QMdiSubWindow>
#include <QRgb>
#include <QSize>
#include <QString>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QSplitter;
class QTableView;
class QTimer;
class TDragPanel;
class TDesignerWindow;
class THeaderPanel;
class TImageScrollBox;
class TSourcePictureModel;

class TPictureBrowser : public QMdiSubWindow {
    Q_OBJECT
public:
    explicit TPictureBrowser(TDesignerWindow* mainForm);

    QWidget* Panel1 = nullptr;
    QWidget* Panel3 = nullptr;
    THeaderPanel* PanName = nullptr;
    THeaderPanel* PanDate = nullptr;
    THeaderPanel* PanSize = nullptr;
    QTableView* SG1 = nullptr;
    QWidget* Panel2 = nullptr;
    TDragPanel* PanIS1 = nullptr;
    TImageScrollBox* IS1 = nullptr;
    QFrame* Bevel1 = nullptr;
    QLabel* PanThumbName = nullptr;
    QWidget* Panel4 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Refresh1 = nullptr;
    QAction* Addallpictures1 = nullptr;

    TSourcePictureModel* Pictures() const { return m_model; }
    // The full path of the picture in the thumbnail.
    QString CurrentPicture() const { return m_currentPicture; }
    void SetFrameColour(QRgb colour);

    // Shows the main window's list and the first picture's thumbnail.
    void FillBrowser();
    // Shows a picture file in the thumbnail, fitted to the panel.
    void ShowThumbnail(const QString& path);

    // Event handlers.
    void SG1SelectCell(int row);
    void SG1DblClick();
    void SortBy(TPictureSortKey key);
    void PanIS1StartDrag();
    void Refresh1Click();
    void Addallpictures1Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildComponents();
    QWidget* BuildListPart();
    QWidget* BuildThumbnailPart();
    void SelectRow(int row);
    QString PathOfRow(int row) const;
    QSize ThumbnailBox() const;
    void PlaceThumbnail();
    void PanIS1Resize();

    TDesignerWindow* m_mainForm;
    TSourcePictureModel* m_model = nullptr;
    QString m_currentPicture;
    // The thumbnail's file and the size of its picture in the file; the view
    // holds it reduced to the panel, and a larger panel decodes it again.
    QString m_thumbnailPath;
    QSize m_thumbnailOriginalSize;
    QTimer* m_redecode = nullptr;
};
