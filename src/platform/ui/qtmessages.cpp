/*
 * Shows modal Qt message boxes for the MessageService entries, all through one helper that builds
 * the box. A Question gets Yes and No, with No on Escape. Every other kind gets a single OK and
 * always answers true. The delete question differs from an ordinary question only in making No the
 * default button.
 */
#include "platform/ui/qtmessages.h"

#include "platform/ui/placement.h"
#include "platform/ui/textfit.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>

namespace vl {

namespace {
bool showBox(MessageKind kind, const QString& prompt, const QString& title, bool yesIsDefault)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(title);
    // Windows line ends become single newlines, so a CRLF prompt does not show blank lines.
    box.setText(QString(prompt).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    switch (kind) {
    case MessageKind::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case MessageKind::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MessageKind::Question:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(yesIsDefault ? QMessageBox::Yes : QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
        break;
    case MessageKind::Plain:
        box.setIcon(QMessageBox::NoIcon);
        break;
    }
    // Questions keep the Yes/No buttons set above; every other kind has only OK.
    if (kind != MessageKind::Question)
        box.setStandardButtons(QMessageBox::Ok);
    // A short prompt makes a narrow box: it is kept wide enough for its title.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(ui::TitleBarWidth(title), 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    const int answer = box.exec();
    // Example: a Warning answers true however it is closed; a Question answers true only for Yes.
    return kind != MessageKind::Question || answer == QMessageBox::Yes;
}
} // namespace

bool QtMessageService::show(MessageKind kind, const QString& prompt, const QString& title)
{
    return showBox(kind, prompt, title, true);
}

bool QtMessageService::showDeleteQuestion(const QString& prompt, const QString& title)
{
    return showBox(MessageKind::Question, prompt, title, false);
}

void QtMessageService::beep()
{
    QApplication::beep();
}

} // namespace vl
