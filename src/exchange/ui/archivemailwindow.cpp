/*
 * A modal dialog that lists every shoot from ArchiveShootList, with their keys held in m_keys at
 * the same index as the list rows, plus a message list that shows progress. Export builds an
 * ArchiveRun whose callbacks read the selection and keys from the dialog and append progress
 * lines, then hands the run to EmailArchiveResults. While the run lasts, m_running and the
 * disabled buttons stop Export, Close and Escape from acting.
 */
#include "exchange/ui/archivemailwindow.h"

#include "exchange/shootmail.h"
#include "exchange/ui/sendwait.h"
#include "platform/errorlog.h"
#include "platform/hourglass.h"
#include "platform/ui/editorkit.h"
#include "platform/ui/forms.h"
#include "platform/ui/childwindow.h"
#include "platform/ui/placement.h"
#include "platform/ui/widgetfont.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

namespace vl {

namespace {

const char* const kUnit = "frmEmailArchiveResults";

} // namespace

frmEmailArchiveResults::frmEmailArchiveResults() : QDialog(mainWindow())
{
    setObjectName(QStringLiteral("frmEmailArchiveResults"));
    setWindowTitle(QStringLiteral("Email Archive Results"));
    // A fixed border and no control box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    forms::add(this);

    auto* caption = new QLabel(QStringLiteral("Select Archive Shoots to Email"), this);
    ui::SetBold(caption);
    lstShoot = editorkit::named(new QListWidget(this), "lstShoot");
    lstShoot->setSelectionMode(QAbstractItemView::MultiSelection);
    lstMessage = editorkit::named(new QListWidget(this), "lstMessage");
    lstMessage->setSelectionMode(QAbstractItemView::SingleSelection);
    QPalette face = lstMessage->palette();
    face.setColor(QPalette::Base, face.color(QPalette::Button));
    lstMessage->setPalette(face);
    cmdExport = editorkit::button(this, "cmdExport", "Export");
    cmdClose = editorkit::button(this, "cmdClose", "Close");
    // With no auto-default button, Enter does not press Export or Close.
    cmdExport->setAutoDefault(false);
    cmdClose->setAutoDefault(false);

    auto* all = new QVBoxLayout(this);
    all->addWidget(caption);
    all->addWidget(lstShoot, 2);
    all->addWidget(lstMessage, 1);
    all->addLayout(buttonRow({cmdExport, cmdClose}));

    connect(cmdExport, &QPushButton::clicked, this, [this] { cmdExport_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    resize(twips(6000), twips(6300));
}

void frmEmailArchiveResults::ShowForm()
{
    if (instance())
        return;
    frmEmailArchiveResults* dialog = standing();
    {
        HourglassScope wait;
        dialog->loadShoots();
        CenterForm(dialog);
    }
    dialog->exec();
    delete dialog;
}

void frmEmailArchiveResults::loadShoots()
{
    Trap(kUnit, "ShowForm", [&] {
        lstShoot->clear();
        // The keys are cleared together with the rows so that row i and m_keys[i] always name the
        // same shoot.
        m_keys.clear();
        for (const exchange::ShootEntry& s : exchange::ArchiveShootList()) {
            lstShoot->addItem(s.name);
            m_keys << s.gShootKey;
        }
    });
}

void frmEmailArchiveResults::addMessage(const QString& line)
{
    lstMessage->addItem(line);
    lstMessage->setCurrentRow(lstMessage->count() - 1);
    lstMessage->scrollToBottom();
    // Lets each new line paint during the long run. Because events are processed here, a second
    // Export click can arrive, and m_running turns it away.
    QApplication::processEvents();
}

void frmEmailArchiveResults::cmdExport_Click()
{
    if (m_running)
        return;
    m_running = true;
    cmdExport->setEnabled(false);
    cmdClose->setEnabled(false);
    {
        HourglassScope wait;
        // The dialog is modal; its sends run off the window thread.
        ui::HeldCloseScope holdClose;
        exchange::ArchiveRun run;
        run.lineCount = lstShoot->count();
        run.isSelected = [this](int line) {
            // A line beyond the list counts as not selected, and a line beyond m_keys yields an
            // empty key through value().
            QListWidgetItem* item = line < lstShoot->count() ? lstShoot->item(line) : nullptr;
            return item && item->isSelected();
        };
        run.keyAt = [this](int line) { return m_keys.value(line); };
        run.progress = [this](const QString& text) { addMessage(text); };
        exchange::EmailArchiveResults(run);
    }
    cmdExport->setEnabled(true);
    cmdClose->setEnabled(true);
    m_running = false;
}

void frmEmailArchiveResults::cmdClose_Click()
{
    if (m_running)
        return;
    done(QDialog::Rejected);
}

void frmEmailArchiveResults::reject()
{
    if (cmdClose->isEnabled())
        cmdClose_Click();
}

} // namespace vl
