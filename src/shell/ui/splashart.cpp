/*
 * Puts the program's picture at its parent's top left and lays the name and subtitle captions over
 * it, each a bold black label placed in twips; the returned labels let the caller set the text and
 * sizes afterwards.
 */
#include "shell/ui/splashart.h"

#include "platform/ui/placement.h"

#include <QLabel>
#include <QPixmap>

namespace vl {

namespace {

QLabel* caption(QWidget* parent, const char* name, int left, int top, int width, int height, int points,
                Qt::Alignment align)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(twips(left), twips(top), twips(width), twips(height));
    QFont f(QStringLiteral("Arial"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSize(points);
    f.setBold(true);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Qt::black);
    l->setPalette(p);
    // Without a background of its own, the caption lets the picture show through it.
    l->setAttribute(Qt::WA_TranslucentBackground);
    l->setAlignment(align);
    l->setWordWrap(true);
    return l;
}

} // namespace

SplashArt addSplashArt(QWidget* parent, const char* pictureName, int left)
{
    SplashArt art;
    art.picture = new QLabel(parent);
    art.picture->setObjectName(QString::fromLatin1(pictureName));
    art.picture->setPixmap(QPixmap(QStringLiteral(":/images/splash.png")));
    art.picture->move(0, 0);
    art.name = caption(parent, "lbl(0)", left, 120, 3255, 495, 18, Qt::AlignRight | Qt::AlignTop);
    art.name->setText(QStringLiteral("Vorlane"));
    // The subtitle starts 1200 twips right of the name and 720 twips below it (840 against 120).
    art.subtitle = caption(parent, "lbl(1)", left + 1200, 840, 2295, 615, 12, Qt::AlignHCenter | Qt::AlignTop);
    art.subtitle->setText(QStringLiteral("Benchrest Scoring System"));
    return art;
}

} // namespace vl
