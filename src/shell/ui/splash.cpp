#include "shell/ui/splash.h"

#include "platform/ui/editorkit.h"
#include "platform/ui/forms.h"
#include "platform/ui/placement.h"
#include "platform/version.h"
#include "shell/ui/splashart.h"

#include <QLabel>
#include <algorithm>
#include <QPixmap>
#include <QTimer>

namespace vl {

frmSplash::frmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    forms::add(this);

    m_art = addSplashArt(this, "picPP", 7560);
    QLabel* picture = m_art.picture;
    picture->resize(picture->pixmap().isNull() ? QSize(751, 407) : picture->pixmap().size());

    m_timer = editorkit::named(new QTimer(this), "Timer1");
    m_timer->setInterval(TimerInterval);
    // Never earlier than the interval (a coarse timer may fire a little early).
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, [this] { Timer1_Timer(); });

    Form_Load();
}

void frmSplash::Form_Load()
{
    m_art.name->setText(QStringLiteral("Vorlane ") + version::displayText());
    // The captions keep their places on the picture and take the height
    // their text needs in this platform's fonts.
    for (QLabel* l : {m_art.name, m_art.subtitle})
        l->resize(l->width(), std::max({l->height(), l->heightForWidth(l->width()), l->fontMetrics().height()}));
    resize(m_art.picture->size());
    move(0, 0);
    CenterForm(this);
    show();
    m_timer->start();
}

void frmSplash::Timer1_Timer()
{
    m_timer->stop();
    if (QWidget* main = mainWindow())
        main->show();
    // Deleted once this handler has returned (the window deletes itself on close).
    close();
}

} // namespace vl
