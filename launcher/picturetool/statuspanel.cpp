#include "statuspanel.h"

#include "gauge.h"
#include "named.h"
#include "statusbar.h"

#include <QHBoxLayout>
#include <QMainWindow>
#include <QVBoxLayout>

QVBoxLayout* MakeClientColumn(QMainWindow* window)
{
    auto* client = new QWidget(window);
    auto* column = new QVBoxLayout(client);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    window->setCentralWidget(client);
    return column;
}

QWidget* MakeStatusPanel(
    QWidget* parent, int nameShare, int statusShare, TStatusBar*& SB1, TStatusBar*& SB2, TCGauge*& CG1)
{
    auto* panel = Named<QWidget>("Panel1", parent);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    SB1 = Named<TStatusBar>("SB1", panel);
    SB1->SetSimplePanel(true);
    SB2 = Named<TStatusBar>("SB2", panel);
    SB2->SetSimplePanel(true);
    CG1 = Named<TCGauge>("CG1", panel);
    row->addWidget(SB1, nameShare);
    row->addWidget(SB2, statusShare);
    row->addWidget(CG1, 1);
    panel->setFixedHeight(22);
    return panel;
}
