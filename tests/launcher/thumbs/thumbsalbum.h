#pragma once
// Building a web album through the window, and checking its links.
#include "dialogs.h"
#include "htmloptionsdialog.h"
#include "thumbswindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>
#include <QUrl>
#include <functional>

// Runs Create HTML page with the options dialog answered: the HTML name,
// then whatever `fill` sets, then Save and exit.
inline bool BuildAlbum(TThumbWindow& form, const QString& htmlName, std::function<void(THtmlOptionsDialog&)> fill = {})
{
    DialogSeam::QueueModalHandler([htmlName, fill](QDialog& dialog) {
        auto& options = static_cast<THtmlOptionsDialog&>(dialog);
        options.EdHTML->setText(htmlName);
        if (fill)
            fill(options);
        options.ActOk->trigger();
    });
    form.ActHTML->trigger();
    return WaitUntilIdle(form);
}

// Every href and src of a page that does not name an existing file (links
// resolved from the page's folder, percent-decoded, "/" only).
inline QStringList BrokenLinks(const QString& page)
{
    QFile file(page);
    if (!file.open(QIODevice::ReadOnly))
        return { page + ": missing" };
    const QString text = QString::fromUtf8(file.readAll());
    static const QRegularExpression link(QStringLiteral("(?:href|src)=\"([^\"]*)\""),
        QRegularExpression::CaseInsensitiveOption);
    QStringList broken;
    auto matches = link.globalMatch(text);
    while (matches.hasNext()) {
        const QString target = matches.next().captured(1);
        const QString decoded = QUrl::fromPercentEncoding(target.toUtf8());
        const QString path = QDir::cleanPath(QFileInfo(page).absolutePath() + u'/' + decoded);
        if (target.contains(u'\\') || target.contains(u' ') || !QFileInfo(path).isFile())
            broken << page + ": " + target;
    }
    return broken;
}

// The number of links of a page.
inline int LinkCount(const QString& page)
{
    QFile file(page);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    static const QRegularExpression link(QStringLiteral("(?:href|src)=\""), QRegularExpression::CaseInsensitiveOption);
    return int(QString::fromUtf8(file.readAll()).count(link));
}
