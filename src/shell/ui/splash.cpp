#include "shell/ui/splash.h"

#include "platform/ui/forms.h"
#include "platform/ui/placement.h"
#include "platform/version.h"

#include <QLabel>
#include <algorithm>
#include <QPixmap>
#include <QTimer>

namespace vl {
namespace {
QLabel* label(QWidget* parent, const char* name, int left, int top, int width, int height, int points,
              Qt::Alignment align)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(twips(left), twips(top), twips(width), twips(height));
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(points);
    f.setBold(true);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Qt::black);
    l->setPalette(p);
    l->setAttribute(Qt::WA_TranslucentBackground);
    l->setAutoFillBackground(false);
    l->setAlignment(align);
    l->setWordWrap(true);
    return l;
}
} // namespace

frmSplash::frmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    forms::add(this);

    m_picPP = new QLabel(this);
    m_picPP->setObjectName(QStringLiteral("picPP"));
    m_picPP->setFrameShape(QFrame::NoFrame);
    m_picPP->setPixmap(QPixmap(QStringLiteral(":/images/splash.png")));
    m_picPP->move(0, 0);
    m_picPP->resize(m_picPP->pixmap().isNull() ? QSize(751, 407) : m_picPP->pixmap().size());

    m_lbl0 = label(this, "lbl(0)", 7560, 120, 3255, 495, 18, Qt::AlignRight | Qt::AlignTop);
    m_lbl0->setText(QStringLiteral("Vorlane"));
    m_lbl1 = label(this, "lbl(1)", 8760, 840, 2295, 615, 12, Qt::AlignHCenter | Qt::AlignTop);
    m_lbl1->setText(QStringLiteral("Benchrest Scoring System"));

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(TimerInterval);
    // Never earlier than the interval (a coarse timer may fire a little early).
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, [this] { Timer1_Timer(); });

    Form_Load();
}

void frmSplash::Form_Load()
{
    m_lbl0->setText(QStringLiteral("Vorlane ") + version::displayText());
    // The captions keep their places on the picture and take the height
    // their text needs in this platform's fonts.
    for (QLabel* l : {m_lbl0, m_lbl1})
        l->resize(l->width(), std::max({l->height(), l->heightForWidth(l->width()), l->fontMetrics().height()}));
    resize(m_picPP->size());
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
