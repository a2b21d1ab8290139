/*
 * Builds the range editor: one Range row held by a RecordEditor bound to m_rs. The window has a
 * field grid on the left, the directions and disclaimer texts on the right, and the record and
 * Close buttons below. load() empties the boxes, opens the row for the key and starts the editor,
 * in New mode for an empty key; save, delete and close go through the editor.
 */
#include "setup/ui/rangewindow.h"

#include "platform/errorlog.h"
#include "platform/hourglass.h"
#include "platform/keyfilters.h"
#include "platform/ui/editengine.h"
#include "platform/ui/editorkit.h"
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
#include <QPushButton>
#include <QVBoxLayout>

namespace vl {

namespace {
const char* const kUnit = "frmRange";
} // namespace

// m_rs is declared before m_editor, so the recordset is constructed before the editor is built
// with it.
frmRange::frmRange(QWidget* parent) : QWidget(parent), m_editor(this, kUnit, m_rs)
{
    beginChildWindow(this, "frmRange", "Range");
    // The title bar keeps only the caption and the close button; minimise and maximise are turned
    // off.
    setWindowFlags(windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);

    editorkit::FieldGrid fields(this);
    fields.layout()->setHorizontalSpacing(6);
    m_txtRangeName = fields.line("txtRangeName", "Name");
    fields.line("txtContact", "Contact");
    fields.line("txtAddress1", "Address");
    fields.line("txtAddress2", nullptr);
    m_txtCity = fields.line("txtCity", "City");
    // State and Zip share a line, and so do Phone and Fax.
    m_txtState = fields.pair("txtState", "State", "txtZip", "Zip");
    fields.pair("txtPhone", "Phone", "txtFax", "Fax");
    fields.line("txtEmail", "Email");
    fields.line("txtWebsite", "Website");
    m_txtBenches = fields.narrow("txtBenches", "Benches", 80);
    fields.line("txtDescription", "Description");
    fields.finish();

    auto* texts = new QVBoxLayout;
    QPlainTextEdit* directions = editorkit::textEdit(this, "txtDirections");
    QPlainTextEdit* disclaimer = editorkit::textEdit(this, "txtLiabilityDisclaimer");
    texts->addWidget(editorkit::caption(this, "Directions", directions));
    texts->addWidget(directions, 1);
    texts->addWidget(editorkit::caption(this, "Liability Disclaimer", disclaimer));
    texts->addWidget(disclaimer, 1);

    const auto record = m_editor.recordButtons(this, [this] { cmdSave_Click(); });
    m_cmdClose = m_editor.closeButton(this);
    editorkit::makeDefaultAndCancel(this, m_cmdClose, record.cancel);

    auto* top = new QHBoxLayout;
    top->addLayout(fields.layout(), 5);
    top->addSpacing(10);
    top->addLayout(texts, 4);
    auto* all = new QVBoxLayout(this);
    all->setContentsMargins(8, 8, 8, 8);
    all->addLayout(top, 1);
    all->addSpacing(4);
    all->addLayout(buttonRow({record.save, record.remove, record.cancel, m_cmdClose}));

    // Every text box of the window marks the record changed.
    for (QWidget* box : modEditUtil::TextBoxes(this))
        editorkit::onChange(box, [this] { DataChanged(); });
    // The key functions share the box filter that keeps the typing limit.
    ui::AttachKeyFilter(m_txtBenches, DigitKeyFilter);
    // The state box turns typed letters to upper case; the benches box above accepts digits only.
    ui::AttachKeyFilter(m_txtState, UpperCaseKey);

    m_editor.afterLoad = [this] { applyTypingLimits(); };
    m_editor.deleteName = [this] { return m_rs.text(QStringLiteral("RangeName")); }; // no current row: reported
    m_editor.deleteRecord = [this] { return rangedata::DeleteRange(m_rs); };

    resize(twips(10800), twips(5550));
    Form_Load();
}

frmRange::~frmRange() = default;

// Errors are reported under ShowForm; start gets true for an empty key, a range not yet stored.
void frmRange::load(const QString& gRangeKey)
{
    HourglassScope hourglass;
    Trap(kUnit, "ShowForm", [&] {
        // Nothing of the range shown before stays in the boxes.
        m_editor.clear();
        rangedata::OpenRange(m_rs, gRangeKey);
        m_editor.start(gRangeKey.isEmpty());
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
    Trap(kUnit, "DataChanged", [&] { m_editor.changed(); });
}

// Checks name, city, state and bench count in that order; a bench count of zero or below is
// refused, for example a box reading 0.
bool frmRange::ValidateData()
{
    return editorkit::meetsRequirements(
        kUnit, "ValidateData",
        {
            {m_txtRangeName, m_txtRangeName->text().isEmpty(), "You must provide a Range Name!", "Name Required"},
            {m_txtCity, m_txtCity->text().isEmpty(), "You must provide a City!", "City Required"},
            {m_txtState, m_txtState->text().isEmpty(), "You must provide a State!", "State Required"},
            {m_txtBenches, rangedata::BenchCountOf(m_txtBenches->text()) <= 0,
             "You must enter the number of benches!", "Bench Count Required"},
        });
}

// The result of save is not used here; unlike the organisation window, nothing has to be reopened
// after a save.
void frmRange::cmdSave_Click()
{
    Trap(kUnit, "cmdSave_Click", [&] { m_editor.save(); });
}

void frmRange::closeEvent(QCloseEvent* event)
{
    m_editor.closeEvent(event);
}

} // namespace vl
