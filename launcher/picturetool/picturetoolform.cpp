#include "picturetoolform.h"

#include "qbsimg.h"

TPictureToolForm::TPictureToolForm(ToolHost* host, QWidget* parent, const char* name, const QString& title,
    const QSize& size, int helpTag, const QString& helpCaption)
    : TToolForm(parent)
    , m_host(host)
    , m_helpTag(helpTag)
    , m_helpCaption(helpCaption)
{
    setObjectName(QLatin1String(name));
    setWindowTitle(title);
    resize(size);
}

TPictureToolForm::~TPictureToolForm()
{
    delete Img;
}

void TPictureToolForm::ToolActivated()
{
    if (m_host)
        m_host->SetSubstitute(m_helpTag, m_helpCaption);
}
