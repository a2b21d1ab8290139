/*
 * Builds the About dialog in code: a white, fixed-size window with the splash picture at the top,
 * a grey rule, four caption labels and an OK button, all placed in twips and converted with
 * twips(). The constructor lays out the widgets and then calls Form_Load. Form_Load runs inside
 * Trap under this unit's name; it fills the texts, grows each caption to the height its text needs
 * and centres the window. ShowModal creates a box parented to the main window, runs it modal and
 * destroys it afterwards.
 */
#include "shell/ui/aboutbox.h"

#include "platform/errorlog.h"
#include "platform/ui/editorkit.h"
#include "platform/ui/forms.h"
#include "platform/ui/placement.h"
#include "platform/version.h"
#include "shell/ui/splashart.h"

#include <QFrame>
#include <QLabel>
#include <algorithm>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>

namespace vl {

namespace {
// The unit name Trap files this dialog's errors under.
constexpr const char* kUnit = "frmAbout";
}
namespace {

const char* const kTitle = "Vorlane";

// Creates a word-wrapped caption aligned to the top left, with black text and no painted
// background so the white window shows through; the geometry is given in twips and converted here.
QLabel* label(QWidget* parent, const QString& name, int left, int top, int width, int height)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setGeometry(twips(left), twips(top), twips(width), twips(height));
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Qt::black);
    l->setPalette(p);
    l->setAttribute(Qt::WA_TranslucentBackground);
    return l;
}

// The style hint lets Qt fall back to a sans-serif face when the named family is not installed.
QFont makeFont(const char* family, double points, bool bold)
{
    QFont f(QString::fromLatin1(family));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

} // namespace

frmAbout::frmAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    forms::add(this);
    // The window is 11265 by 8700 twips and cannot be resized.
    setFixedSize(twips(11265), twips(8700));

    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    // The picture fills the window from the top; below it the field is white.
    QLabel* picture = addSplashArt(this, "picBackground", 7680).picture;
    // A null pixmap gives the picture zero height; otherwise it spans the full window width at the
    // pixmap's own height.
    picture->resize(width(), picture->pixmap().isNull() ? 0 : picture->pixmap().height());

    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("Line1(1)"));
    line->setFrameShape(QFrame::NoFrame);
    line->setAutoFillBackground(true);
    QPalette lp = line->palette();
    lp.setColor(QPalette::Window, QColor(128, 128, 128));
    line->setPalette(lp);
    // The rule runs from 120 to 11160 twips across and is 2 pixels high; with no frame drawn, its
    // grey comes only from the filled background.
    line->setGeometry(twips(120), twips(6240), twips(11160) - twips(120), 2);

    const QFont sans = makeFont("MS Sans Serif", 9.75, true);
    m_lblTitle = label(this, QStringLiteral("lblTitle"), 4770, 6360, 3885, 480);
    m_lblTitle->setFont(sans);
    m_lblVersion = label(this, QStringLiteral("lblVersion"), 4770, 6840, 3885, 225);
    m_lblVersion->setFont(sans);
    m_lblDescription = label(this, QStringLiteral("lblDescription"), 4800, 7200, 3885, 1410);
    m_lblDescription->setFont(sans);
    // The disclaimer keeps the default font, unlike the other three captions.
    m_lblDisclaimer = label(this, QStringLiteral("lblDisclaimer"), 360, 6360, 3870, 2145);

    m_cmdOK = editorkit::named(new QPushButton(QStringLiteral("OK"), this), "cmdOK");
    m_cmdOK->setGeometry(twips(9120), twips(7320), twips(1260), twips(345));
    // Enter presses it as the default button; Esc closes the dialog the same way.
    m_cmdOK->setDefault(true);
    m_cmdOK->setAutoDefault(true);
    connect(m_cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });

    Form_Load();
}

QString frmAbout::LegalNotice()
{
    return QStringLiteral("Copyright \u00A9 the Vorlane developers. All rights reserved.");
}

QString frmAbout::DisclaimerText()
{
    return QStringLiteral(
        "This program is provided \"as is\", without warranty of any kind, express or implied. "
        "The authors are not liable for any loss or damage arising from its use.\n\n"
        "Vorlane is free of charge for clubs and match directors.\n\n"
        "Check every result before it is published.");
}

void frmAbout::Form_Load()
{
    Trap(kUnit, "Form_Load", [&] {
        const QString title = QString::fromLatin1(kTitle);
        setWindowTitle(QStringLiteral("About ") + title);
        m_lblVersion->setText(QStringLiteral("Version ") + version::displayText());
        m_lblTitle->setText(title);
        m_lblDescription->setText(QStringLiteral("Benchrest Group Scoring System\n\n") + LegalNotice());
        m_lblDisclaimer->setText(DisclaimerText());
        // Each caption keeps its place and width and takes the height its
        // text needs in this platform's fonts.
        for (QLabel* l : findChildren<QLabel*>()) {
            // Pictures and empty captions are skipped, and std::max keeps a caption from shrinking
            // below its laid-out height.
            if (l->pixmap().isNull() && !l->text().isEmpty())
                l->resize(l->width(), std::max(l->height(), l->heightForWidth(l->width())));
        }
        CenterForm(this);
    });
}

void frmAbout::cmdOK_Click()
{
    // accept ends exec with QDialog::Accepted; ShowModal does not read the result.
    accept();
}

void frmAbout::ShowModal()
{
    // The QPointer turns null if the dialog is destroyed during exec (delete on close), so the
    // delete after exec removes the box only if it still exists, because deleting null does
    // nothing.
    QPointer<frmAbout> box = new frmAbout(mainWindow());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->exec();
    delete box.data();
}

} // namespace vl
