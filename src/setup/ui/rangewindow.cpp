#include "setup/ui/rangewindow.h"

#include "platform/errorlog.h"
#include "platform/hourglass.h"
#include "platform/keyfilters.h"
#include "platform/messages.h"
#include "platform/ui/editengine.h"
#include "platform/ui/editorkit.h"
#include "platform/ui/forms.h"
#include "platform/ui/keyfilterattach.h"
#include "platform/ui/placement.h"
#include "platform/ui/textboxfilter.h"
#include "setup/rangedata.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace vl {

namespace {
const char* const kUnit = "frmRange";
QPointer<frmRange> g_instance;
} // namespace

frmRange::frmRange(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmRange"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Range"));
    setWindowFlags(windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    forms::add(this);

    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(6);
    fields->setVerticalSpacing(3);
    int row = 0;
    auto line = [&](const char* name, const char* caption) {
        QLineEdit* box = editorkit::lineEdit(this, name);
        fields->addWidget(editorkit::caption(this, caption, box), row, 0);
        fields->addWidget(box, row, 1, 1, 3);
        ++row;
        return box;
    };
    m_txtRangeName = line("txtRangeName", "Name");
    line("txtContact", "Contact");
    line("txtAddress1", "Address");
    line("txtAddress2", nullptr);
    m_txtCity = line("txtCity", "City");
    // State and Zip share a line, and so do Phone and Fax.
    auto pair = [&](const char* n1, const char* c1, const char* n2, const char* c2) {
        QLineEdit* a = editorkit::lineEdit(this, n1);
        QLineEdit* b = editorkit::lineEdit(this, n2);
        fields->addWidget(editorkit::caption(this, c1, a), row, 0);
        fields->addWidget(a, row, 1);
        fields->addWidget(editorkit::caption(this, c2, b), row, 2);
        fields->addWidget(b, row, 3);
        ++row;
        return a;
    };
    m_txtState = pair("txtState", "State", "txtZip", "Zip");
    pair("txtPhone", "Phone", "txtFax", "Fax");
    line("txtEmail", "Email");
    line("txtWebsite", "Website");
    m_txtBenches = editorkit::lineEdit(this, "txtBenches");
    m_txtBenches->setMaximumWidth(80);
    fields->addWidget(editorkit::caption(this, "Benches", m_txtBenches), row, 0);
    fields->addWidget(m_txtBenches, row, 1);
    ++row;
    line("txtDescription", "Description");
    fields->setRowStretch(row, 1);
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 1);

    auto* texts = new QVBoxLayout;
    QPlainTextEdit* directions = editorkit::textEdit(this, "txtDirections");
    QPlainTextEdit* disclaimer = editorkit::textEdit(this, "txtLiabilityDisclaimer");
    texts->addWidget(editorkit::caption(this, "Directions", directions));
    texts->addWidget(directions, 1);
    texts->addWidget(editorkit::caption(this, "Liability Disclaimer", disclaimer));
    texts->addWidget(disclaimer, 1);

    auto* buttons = new QHBoxLayout;
    auto* cmdSave = editorkit::button(this, "cmdSave", "&Save");
    auto* cmdDelete = editorkit::button(this, "cmdDelete", "&Delete");
    auto* cmdCancel = editorkit::button(this, "cmdCancel", "Ca&ncel");
    m_cmdClose = editorkit::button(this, "cmdClose", "&Close");
    buttons->addStretch(1);
    for (QPushButton* b : {cmdSave, cmdDelete, cmdCancel, m_cmdClose})
        buttons->addWidget(b);
    editorkit::makeDefaultAndCancel(this, m_cmdClose, cmdCancel);

    auto* top = new QHBoxLayout;
    top->addLayout(fields, 5);
    top->addSpacing(10);
    top->addLayout(texts, 4);
    auto* all = new QVBoxLayout(this);
    all->setContentsMargins(8, 8, 8, 8);
    all->addLayout(top, 1);
    all->addSpacing(4);
    all->addLayout(buttons);

    for (QWidget* box : modEditUtil::TextBoxes(this))
        editorkit::onChange(box, [this] { DataChanged(); });
    // The key functions share the box filter that keeps the typing limit.
    ui::AttachKeyFilter(m_txtBenches, DigitKeyFilter);
    ui::AttachKeyFilter(m_txtState, UpperCaseKey);

    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(m_cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });

    resize(twips(10800), twips(5550));
    Form_Load();
}

frmRange::~frmRange() = default;

frmRange* frmRange::instance()
{
    return g_instance.data();
}

void frmRange::ShowForm(const QString& gRangeKey)
{
    if (!g_instance)
        g_instance = new frmRange;
    g_instance->load(gRangeKey);
}

void frmRange::load(const QString& gRangeKey)
{
    HourglassScope hourglass;
    Trap(kUnit, "ShowForm", [&] {
        // Nothing of the range shown before stays in the boxes.
        modEditUtil::ClearData(this, m_rs, m_editMode);
        rangedata::OpenRange(m_rs, gRangeKey);
        if (gRangeKey.isEmpty())
            modEditUtil::NewRecord(this, m_rs, m_editMode);
        else
            modEditUtil::LoadData(this, m_rs, m_editMode);
        applyTypingLimits();
        editorkit::showChild(this);
    });
}

void frmRange::Form_Load()
{
    Trap(kUnit, "Form_Load", [&] {
        // ShowChild places the window at the top left of the client area.
    });
}

void frmRange::applyTypingLimits()
{
    editorkit::limitToColumns(this, m_rs);
    // The column is a small integer: its defined size counts bytes, not the
    // digits of the values it holds.
    SetMaxLength(m_txtBenches, rangedata::BenchesMaxLength());
}

void frmRange::DataChanged()
{
    Trap(kUnit, "DataChanged", [&] {
        if (m_editMode != modEditUtil::ModeNew)
            m_editMode = modEditUtil::ModeEdit;
        modEditUtil::ConfigControls(this, m_rs, m_editMode);
    });
}

bool frmRange::ValidateData()
{
    bool ok = false;
    Trap(kUnit, "ValidateData", [&] {
        struct Test {
            QLineEdit* box;
            bool failed;
            const char* prompt;
            const char* title;
        };
        const Test tests[] = {
            {m_txtRangeName, m_txtRangeName->text().isEmpty(), "You must provide a Range Name!", "Name Required"},
            {m_txtCity, m_txtCity->text().isEmpty(), "You must provide a City!", "City Required"},
            {m_txtState, m_txtState->text().isEmpty(), "You must provide a State!", "State Required"},
            {m_txtBenches, rangedata::BenchCountOf(m_txtBenches->text()) <= 0,
             "You must enter the number of benches!", "Bench Count Required"},
        };
        for (const Test& t : tests) {
            if (t.failed) {
                ShowWarning(QString::fromUtf8(t.prompt), QString::fromUtf8(t.title));
                t.box->setFocus();
                return;
            }
        }
        ok = true;
    });
    return ok;
}

void frmRange::cmdSave_Click()
{
    Trap(kUnit, "cmdSave_Click", [&] {
        modEditUtil::SaveData(this, m_rs, m_editMode);
        if (m_editMode == modEditUtil::ModeView)
            applyTypingLimits();
    });
}

void frmRange::cmdCancel_Click()
{
    Trap(kUnit, "cmdCancel_Click", [&] {
        if (modEditUtil::IsDirty(this, m_rs, m_editMode)) {
            if (AskYesNo(QStringLiteral("Abandon Changes?"), QStringLiteral("Confirm Cancel"))) {
                modEditUtil::ClearData(this, m_rs, m_editMode);
                modEditUtil::LoadData(this, m_rs, m_editMode);
                applyTypingLimits();
            }
        } else {
            m_editMode = modEditUtil::ModeView;
            modEditUtil::ConfigControls(this, m_rs, m_editMode);
        }
    });
}

void frmRange::cmdDelete_Click()
{
    Trap(kUnit, "cmdDelete_Click", [&] {
        const QString name = m_rs.text(QStringLiteral("RangeName")); // no current row: reported
        if (!AskYesNo(QStringLiteral("Delete ") + name + QStringLiteral("?"), QStringLiteral("Confirm Record Delete")))
            return;
        if (rangedata::DeleteRange(m_rs))
            editorkit::closeWindow(this);
    });
}

void frmRange::cmdClose_Click()
{
    Trap(kUnit, "cmdClose_Click", [&] { editorkit::closeWindow(this); });
}

bool frmRange::Form_Unload()
{
    bool close = true;
    Trap(kUnit, "Form_Unload", [&] {
        if (modEditUtil::IsDirty(this, m_rs, m_editMode)
            && !AskYesNo(QStringLiteral("Abandon Changes?"), QStringLiteral("Confirm Cancel"))) {
            close = false;
            return;
        }
        m_rs.close();
    });
    return close;
}

void frmRange::closeEvent(QCloseEvent* event)
{
    if (Form_Unload())
        event->accept();
    else
        event->ignore();
}

} // namespace vl
