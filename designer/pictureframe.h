#pragma once
// One picture of the show in the editor's column. So far it holds what the
// column needs to name, count, delete and move its frames; the picture view,
// the texts and the edit tools come with the show editor.
#include <QFrame>
#include <QString>

class QLineEdit;

class TKest : public QFrame {
    Q_OBJECT
public:
    explicit TKest(QWidget* parent = nullptr);

    QFrame* Panel3 = nullptr; // the picture panel
    QLineEdit* EdName = nullptr;

    QString Name() const;
    void SetName(const QString& name);
    QString SourcePath;
    int FrameNumber = 0;
    bool Deleted = false;
};
