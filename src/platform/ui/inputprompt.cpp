/*
 * A modal one-line prompt: the static GetInput builds the dialog, fills it and reads its answer
 * once exec returns. A dialog hook is asked first, and when it answers no window is shown.
 * Cancelling by the button, Escape or closing goes through cmdCancel_Click, which clears the text
 * and sets m_cancelMark. GetInput turns that mark into the CancelMark answer, and GetName maps
 * that answer to nothing.
 */
#include "platform/ui/inputprompt.h"

#include "platform/errorlog.h"
#include "platform/keyfilters.h"
#include "platform/ui/dialoghook.h"
#include "platform/ui/editorkit.h"
#include "platform/ui/forms.h"
#include "platform/ui/placement.h"
#include "platform/ui/textboxfilter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

namespace vl {

namespace {
constexpr const char* kUnit = "frmGetInput";
}

namespace {
// The answer given for a cancel; it is compared exactly, so other letter cases are ordinary text.
const QString CancelMark = QStringLiteral("CANCEL");

bool isNumber(const QString& text)
{
    bool ok = false;
    // The trimmed text parsed as a double; empty or blank text is not a number.
    text.trimmed().toDouble(&ok);
    return ok;
}
} // namespace

frmGetInput::frmGetInput(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmGetInput"));
    forms::add(this);

    lbPrompt = new QLabel(this);
    lbPrompt->setObjectName(QStringLiteral("lbPrompt"));
    lbPrompt->setWordWrap(true);
    txtValue = new QLineEdit(this);
    txtValue->setObjectName(QStringLiteral("txtValue"));
    txtValue->setMinimumWidth(twips(4200));
    cmdOK = new QPushButton(QStringLiteral("&Ok"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = editorkit::button(this, "cmdCancel", "&Cancel");

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbPrompt);
    layout->addWidget(txtValue);
    layout->addLayout(buttons);
    // The dialog takes the layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

    auto* filter = TextBoxFilter::of(txtValue);
    // m_retType is read at each key, so it applies once GetInput sets it after construction;
    // returning a null QChar drops the key.
    filter->setCharFilter([this](QChar c) -> QChar {
        if (c == QLatin1Char('\''))
            return QChar();
        if (m_retType == QLatin1String("N"))
            return DigitKeyFilter(c.unicode()) ? c : QChar();
        if (m_retType == QLatin1String("U"))
            return c.toUpper();
        return c;
    });
}

void frmGetInput::Form_Load()
{
    m_cancelMark.clear();
    PlaceAsPrompt(this);
}

void frmGetInput::cmdOK_Click()
{
    accept();
}

void frmGetInput::cmdCancel_Click()
{
    txtValue->clear();
    m_cancelMark = CancelMark;
    // The base reject is called here, since this class's reject calls back into this method.
    QDialog::reject();
}

void frmGetInput::reject()
{
    cmdCancel_Click();
}

QString frmGetInput::GetInput(const QString& sRetType, qint16 iRetLen, const QString& sPrompt,
                              const QString& sDefault, const QString& sTitle, bool* cancelled)
{
    // Reset first, so an error inside Trap leaves it false.
    if (cancelled)
        *cancelled = false;
    QString answer;
    Trap(kUnit, "GetInput", [&] {
        DialogRequest request;
        request.kind = QStringLiteral("GetInput");
        request.title = sTitle;
        request.prompt = sPrompt;
        request.args = {{QStringLiteral("sRetType"), sRetType},
                        {QStringLiteral("iRetLen"), int(iRetLen)},
                        {QStringLiteral("sDefault"), sDefault}};
        // A hooked answer is returned as given, without the type filter, the length limit or the
        // default check.
        if (const auto hooked = askDialogHook(request)) {
            answer = *hooked;
            if (cancelled)
                *cancelled = answer == CancelMark;
            return;
        }

        // Parented to the main window and deleted when GetInput returns.
        std::unique_ptr<frmGetInput> dlg(new frmGetInput(mainWindow()));
        dlg->m_retType = sRetType.toUpper();
        dlg->Form_Load();
        dlg->setWindowTitle(sTitle);
        dlg->lbPrompt->setText(sPrompt);
        SetMaxLength(dlg->txtValue, iRetLen);
        if (dlg->m_retType == QLatin1String("N"))
            dlg->txtValue->setText(isNumber(sDefault) ? sDefault : QString());
        else
            dlg->txtValue->setText(sDefault);
        dlg->txtValue->selectAll();
        dlg->txtValue->setFocus();
        dlg->exec();

        // Only a cancel sets the mark; Form_Load cleared it before the dialog was shown.
        if (!dlg->m_cancelMark.isEmpty()) {
            answer = CancelMark;
            if (cancelled)
                *cancelled = true;
        } else {
            answer = dlg->txtValue->text();
        }
    });
    return answer;
}

std::optional<QString> frmGetInput::GetName(const QString& sRetType, const QString& sPrompt,
                                            const QString& sDefault, const QString& sTitle, qint16 iRetLen)
{
    const QString answer = GetInput(sRetType, iRetLen, sPrompt, sDefault, sTitle);
    if (answer == CancelMark)
        return std::nullopt;
    return answer;
}

} // namespace vl
